/*
 * Finds a text in record images in two ways: raw fields by a byte search over a whole block, dates
 * by forming their shown text record by record. The constructor maps each byte position to its
 * chosen field, so a raw hit is judged by position alone. each_hit uses the block search when no
 * dates take part and otherwise tests records through match. first_in and last_in build on it, and
 * find_text_backward_round feeds last_in with blocks of the table. The images must have the field
 * layout given to the constructor.
 */
#include "runtime/xbase/text_match.h"

#include <algorithm>
#include <cstring>

#include "runtime/values/dates.h"
#include "runtime/values/value.h"
#include "runtime/xbase/dbf_table.h"

namespace zp {

namespace {

// Changes one byte for one byte, so positions in a folded copy are those of the block.
char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

TextMatcher::TextMatcher(const std::vector<FieldInfo>& fields, std::string_view needle,
                         const TextScan& scan)
    : needle_(scan.ignore_case ? upper(needle) : std::string(needle)), scan_(scan) {
  // Starts at 1 for the delete mark, whose entry stays -1. Widths 10 and 8 give 19 entries:
  // position 0 has no owner, 1 to 10 belong to field 0 and 11 to 18 to field 1.
  std::size_t len = 1;
  for (const auto& f : fields) len += static_cast<std::size_t>(f.width);
  owner_.assign(len, -1);
  std::vector<int> chosen = scan.fields;
  if (chosen.empty())
    for (std::size_t i = 0; i < fields.size(); ++i) chosen.push_back(static_cast<int>(i));
  for (int i : chosen) {
    if (i < 0 || i >= static_cast<int>(fields.size())) continue;
    const FieldInfo& f = fields[static_cast<std::size_t>(i)];
    if (f.type == 'D' && scan.dates_as_shown) {
      // A date kept here gets no owner bytes, so its stored digits never count as a raw hit.
      dates_.push_back(f);
      continue;
    }
    any_raw_ = true;
    for (int k = 0; k < f.width; ++k) owner_[static_cast<std::size_t>(f.offset + k)] = i;
  }
  // A date is shown in digits, slashes and blanks only: a text with any
  // other character is in no date, and the dates need not be formed.
  if (needle_.find_first_not_of("0123456789/ ") != std::string::npos) dates_.clear();
}

std::size_t TextMatcher::first_in(std::string_view block, std::size_t rl, bool hide) const {
  std::size_t found = std::string_view::npos;
  each_hit(block, rl, hide, [&](std::size_t i) {
    found = i;
    return false;
  });
  return found;
}

// Searches forward and keeps the latest accepted record, so `accept` is called for every match in
// the block, not just the last.
std::size_t TextMatcher::last_in(std::string_view block, std::size_t rl, bool hide,
                                 const std::function<bool(std::string_view)>& accept) const {
  std::size_t found = std::string_view::npos;
  each_hit(block, rl, hide, [&](std::size_t i) {
    if (!accept || accept(block.substr(i * rl, rl))) found = i;
    return true;
  });
  return found;
}

bool TextMatcher::match(std::string_view rec) const {
  // An empty text must not reach raw_hits, whose check of the hit's last byte needs at least one
  // byte.
  if (any_raw_ && needle_.empty()) return true;
  bool hit = false;
  if (any_raw_)
    raw_hits(rec, rec.size(), false, [&](std::size_t) {
      hit = true;
      return false;
    });
  return hit || date_hit(rec);
}

void TextMatcher::each_hit(std::string_view block, std::size_t rl, bool hide,
                           const std::function<bool(std::size_t)>& each) const {
  if (dates_.empty() && any_raw_ && !needle_.empty()) return raw_hits(block, rl, hide, each);
  for (std::size_t i = 0; i * rl < block.size(); ++i) {
    const std::string_view rec = block.substr(i * rl, rl);
    if ((!hide || rec[0] != kDeletedMark) && match(rec) && !each(i)) return;
  }
}

// Every record of the block with the text inside one chosen raw field, once
// each. A hit that is no match (across fields or records, in a deleted
// record when `hide`) is passed over and the search goes on after it. With
// case ignored the block is searched in upper case.
void TextMatcher::raw_hits(std::string_view block, std::size_t rl, bool hide,
                           const std::function<bool(std::size_t)>& each) const {
  std::string folded;
  if (scan_.ignore_case) {
    folded.resize(block.size());
    std::transform(block.begin(), block.end(), folded.begin(), fold);
    block = folded;
  }
  std::size_t from = 0;
  while (from < block.size()) {
    const void* hit = memmem(block.data() + from, block.size() - from, needle_.data(), needle_.size());
    if (!hit) return;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - block.data());
    // With records of 19 bytes, a hit at 40 is in record 2 at position 2.
    const std::size_t rec = at / rl, in = at % rl;
    if (hide && block[rec * rl] == kDeletedMark) {
      from = (rec + 1) * rl;
      continue;
    }
    if (in + needle_.size() <= rl) {
      const int o = owner_[in];
      // A field's bytes are contiguous, so the same owner at both ends means the whole hit lies in
      // that field.
      if (o >= 0 && owner_[in + needle_.size() - 1] == o) {
        if (!each(rec)) return;
        from = (rec + 1) * rl;
        continue;
      }
    }
    // Moves one byte only, as a valid hit may overlap the refused one: "AA" may first match across
    // a field border and again one byte later inside the field.
    from = at + 1;
  }
}

bool TextMatcher::date_hit(std::string_view rec) const {
  for (const auto& f : dates_) {
    const Date d = date_from_dtos(rec.substr(static_cast<std::size_t>(f.offset), 8));
    if (date_text(d, scan_.century).find(needle_) != std::string::npos) return true;
  }
  return false;
}

DbStatus find_text_backward_round(DbfTable& table, std::uint32_t from, const TextMatcher& m,
                                  std::uint32_t& hit,
                                  const std::function<bool(std::string_view)>& accept) {
  hit = 0;
  std::uint32_t n = 0;
  ZP_TRY(table.count(n));
  if (n == 0) return DbStatus::success();
  // A start of 0 becomes 1, and one past the end becomes the last record.
  from = std::clamp<std::uint32_t>(from, 1, n);
  const std::size_t rl = table.record_length();
  const auto look = [&](std::uint32_t high, std::uint32_t low) {
    return table.scan_blocks_back(high, low, [&](std::uint32_t first, std::string_view block) {
      const std::size_t i = m.last_in(block, rl, true, accept);
      if (i == std::string_view::npos) return true;
      // `i` counts from the block's first record: 4 in a block starting at 101 is record 105.
      hit = first + static_cast<std::uint32_t>(i);
      return false;
    });
  };
  ZP_TRY(look(from, 1));
  // With 10 records and `from` 4, the first look covers 4 down to 1 and this one 10 down to 5.
  if (hit == 0 && from < n) ZP_TRY(look(n, from + 1));
  return DbStatus::success();
}

}  // namespace zp
