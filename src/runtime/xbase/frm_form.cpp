// Reading and writing the .FRM layout: a header word, the lengths and the
// offsets of 55 expressions, their NUL-terminated texts in a 1,440-byte
// area, 25 column blocks of 12 bytes (block 0 unused), the report
// parameters, and a closing word; every number little-endian.
#include "runtime/xbase/frm_form.h"

#include <cstdint>

#include "runtime/xbase/le_bytes.h"

namespace zp {

namespace {

constexpr std::uint16_t kSignature = 2;
constexpr int kExpressions = 55;
// The parts follow each other without gaps: 4 + 55 * 2 = 114, 114 + 55 * 2 = 224, 224 + 1440 =
// 1664, 1664 + 25 * 12 = 1964, then 24 bytes of parameters up to 1988 and the closing word, 1990
// in all. A change to one size moves all the parts after it.
constexpr std::size_t kLengthsAt = 4;
constexpr std::size_t kOffsetsAt = 114;
constexpr std::size_t kAreaAt = 224;
constexpr std::size_t kAreaSize = 1440;
constexpr std::size_t kColumnsAt = 1664;
constexpr std::size_t kColumnBlock = 12;
constexpr std::size_t kParamsAt = 1964;
constexpr std::size_t kEndAt = 1988;
// Stands in an expression number's place for "no expression"; it can't clash with a slot, as those
// run from 0 to 54.
constexpr std::uint16_t kNone = 0xFFFF;
constexpr int kMaxPageWidth = 255;
constexpr int kMaxLinesPerPage = 255;

// Any byte other than Y or y reads as false, so an odd flag byte does not make the form fail.
bool flag_of(unsigned char c) { return c == 'Y' || c == 'y'; }
unsigned char flag_byte(bool b) { return b ? 'Y' : 'N'; }

// Fills the expression slots one after the other.
class ExpressionWriter {
 public:
  // The buffer is borrowed and must be kFrmSize bytes, already zeroed: add() relies on the zeros
  // for the NUL after each text.
  explicit ExpressionWriter(unsigned char* file) : file_(file) {}
  // The number of a new slot holding the text; none for an empty optional text.
  bool add(const std::string& text, bool optional, std::uint16_t& number, std::string& error) {
    if (optional && text.empty()) {
      number = kNone;
      return true;
    }
    // The reader stops at the first NUL, so a text holding one would come back cut short.
    if (text.find('\0') != std::string::npos) {
      error = "an expression holds a NUL byte";
      return false;
    }
    if (count_ >= kExpressions) {
      error = "more than 55 expressions";
      return false;
    }
    // The stored length counts the NUL. If "NAME" comes first, it gets length 5 and offset 0, and
    // the next text starts at offset 5. A required but empty text still takes a slot and one byte.
    const std::size_t length = text.size() + 1;
    if (used_ + length > kAreaSize) {
      error = "the expressions need more than 1,440 bytes";
      return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i)
      file_[kAreaAt + used_ + i] = static_cast<unsigned char>(text[i]);
    le::put16(file_ + kLengthsAt + 2 * count_, static_cast<std::uint16_t>(length));
    le::put16(file_ + kOffsetsAt + 2 * count_, static_cast<std::uint16_t>(used_));
    used_ += length;
    number = static_cast<std::uint16_t>(count_++);
    return true;
  }
  std::size_t used() const { return used_; }

 private:
  unsigned char* file_;
  int count_ = 0;
  std::size_t used_ = 0;
};

// Reads expression texts by number, checking each reference.
class ExpressionReader {
 public:
  explicit ExpressionReader(const unsigned char* file) : file_(file) {}
  bool get(std::uint16_t number, bool optional, std::string& text, std::string& error) const {
    // Cleared first, so a missing optional expression comes back as an empty text, whatever the
    // caller passed in.
    text.clear();
    if (number == kNone) {
      if (optional) return true;
      error = "a required expression is missing";
      return false;
    }
    if (number >= kExpressions) {
      error = "expression number " + std::to_string(number) + " is out of range";
      return false;
    }
    const std::size_t length = le::get16(file_ + kLengthsAt + 2 * number);
    const std::size_t offset = le::get16(file_ + kOffsetsAt + 2 * number);
    // The offset is tested first so that the subtraction can't wrap below zero. An offset of 1430
    // leaves 10 bytes, so a length of 11 is refused.
    if (offset >= kAreaSize || length > kAreaSize - offset) {
      error = "expression " + std::to_string(number) + " lies outside the expression area";
      return false;
    }
    // The text runs to its NUL, which must lie inside the area.
    const unsigned char* p = file_ + kAreaAt + offset;
    // The stored length served only for the bounds check; how much text is taken depends on the
    // NUL alone.
    std::size_t n = 0;
    while (offset + n < kAreaSize && p[n] != 0) ++n;
    if (offset + n == kAreaSize) {
      error = "expression " + std::to_string(number) + " has no terminating NUL";
      return false;
    }
    text.assign(reinterpret_cast<const char*>(p), n);
    return true;
  }

 private:
  const unsigned char* file_;
};

// Both directions use these checks, so a form that was read can be printed without a zero width,
// and an invalid one is not written. The numbers read from a file are unsigned words: 0xFFFF
// arrives as 65535 and fails the upper limits, not the tests for negatives.
bool check_geometry(const ReportForm& f, std::string& error) {
  if (f.columns.size() > static_cast<std::size_t>(kFrmMaxColumns)) {
    error = "more than 24 columns";
    return false;
  }
  if (f.page_width < 1 || f.page_width > kMaxPageWidth) {
    error = "page width " + std::to_string(f.page_width) + " is out of range";
    return false;
  }
  if (f.lines_per_page < 1 || f.lines_per_page > kMaxLinesPerPage) {
    error = "lines per page " + std::to_string(f.lines_per_page) + " is out of range";
    return false;
  }
  // At least one position must remain: with page width 80, margins of 8 and 71 pass and margins of
  // 8 and 72 are refused.
  if (f.left_margin < 0 || f.right_margin < 0 || f.left_margin + f.right_margin >= f.page_width) {
    error = "the margins leave no room on the page";
    return false;
  }
  for (const FrmColumn& c : f.columns) {
    if (c.width < 1 || c.width > kMaxPageWidth) {
      error = "column width " + std::to_string(c.width) + " is out of range";
      return false;
    }
    // A column 5 wide may have at most 4 decimals.
    if (c.decimals < 0 || c.decimals >= c.width) {
      error = "column decimals " + std::to_string(c.decimals) + " do not fit the width";
      return false;
    }
  }
  return true;
}

}  // namespace

// Builds the file in a local buffer and hands it over only at the end, so on failure the caller's
// bytes are untouched. The geometry is checked first because the later casts to 16 bits rely on
// its ranges.
bool encode_frm(const ReportForm& form, std::string& bytes, std::string& error) {
  if (!check_geometry(form, error)) return false;
  std::string out(kFrmSize, '\0');
  auto* file = reinterpret_cast<unsigned char*>(out.data());
  le::put16(file, kSignature);
  le::put16(file + kEndAt, kSignature);
  ExpressionWriter exprs(file);

  for (std::size_t i = 0; i < form.columns.size(); ++i) {
    const FrmColumn& c = form.columns[i];
    // Block 0 stays zero, so the first column is written at 1664 + 12 = 1676.
    unsigned char* block = file + kColumnsAt + kColumnBlock * (i + 1);
    std::uint16_t content = kNone, heading = kNone;
    // An empty column heading is stored as an empty text in a slot of its own, not as kNone. Even
    // so, 24 columns take 48 slots and the five report texts at most 5 more, 53 of the 55.
    if (!exprs.add(c.content, false, content, error) || !exprs.add(c.heading, false, heading, error))
      return false;
    le::put16(block, static_cast<std::uint16_t>(c.width));
    block[5] = flag_byte(c.total);
    le::put16(block + 6, static_cast<std::uint16_t>(c.decimals));
    le::put16(block + 8, content);
    le::put16(block + 10, heading);
  }
  unsigned char* p = file + kParamsAt;
  const std::string* texts[] = {&form.heading, &form.group, &form.subgroup, &form.group_heading,
                                &form.subgroup_heading};
  for (int i = 0; i < 5; ++i) {
    std::uint16_t number = kNone;
    // Only the page heading, at index 0, takes a slot when empty; the group and subgroup texts are
    // then marked kNone.
    if (!exprs.add(*texts[i], i > 0, number, error)) return false;
    le::put16(p + 2 * i, number);
  }
  le::put16(p + 10, static_cast<std::uint16_t>(form.page_width));
  le::put16(p + 12, static_cast<std::uint16_t>(form.lines_per_page));
  le::put16(p + 14, static_cast<std::uint16_t>(form.left_margin));
  le::put16(p + 16, static_cast<std::uint16_t>(form.right_margin));
  le::put16(p + 18, static_cast<std::uint16_t>(form.columns.size()));
  p[20] = flag_byte(form.double_space);
  p[21] = flag_byte(form.summary_only);
  p[22] = flag_byte(form.eject_after_group);
  p[23] = static_cast<unsigned char>(form.options & 0xFF);
  // Written last, because the count of used bytes is final only after all the texts are placed.
  le::put16(file + 2, static_cast<std::uint16_t>(exprs.used()));
  bytes = std::move(out);
  return true;
}

// Fills a local form and moves it out only when all checks have passed, so a damaged file leaves
// the caller's form as it was.
bool decode_frm(std::string_view bytes, ReportForm& form, std::string& error) {
  // The fixed offsets used below are inside the bytes only because of this exact size, so it must
  // be tested before anything is read.
  if (bytes.size() != kFrmSize) {
    error = "the file has " + std::to_string(bytes.size()) + " bytes, not 1,990";
    return false;
  }
  const auto* file = reinterpret_cast<const unsigned char*>(bytes.data());
  if (le::get16(file) != kSignature || le::get16(file + kEndAt) != kSignature) {
    error = "the signature is wrong";
    return false;
  }
  if (le::get16(file + 2) > kAreaSize) {
    error = "the expression area is over-full";
    return false;
  }
  const ExpressionReader exprs(file);
  ReportForm f;
  const unsigned char* p = file + kParamsAt;
  std::string* texts[] = {&f.heading, &f.group, &f.subgroup, &f.group_heading, &f.subgroup_heading};
  for (int i = 0; i < 5; ++i)
    if (!exprs.get(le::get16(p + 2 * i), true, *texts[i], error)) return false;
  f.page_width = le::get16(p + 10);
  f.lines_per_page = le::get16(p + 12);
  f.left_margin = le::get16(p + 14);
  f.right_margin = le::get16(p + 16);
  const int columns = le::get16(p + 18);
  // Must come before the column loop: only blocks 1 to 24 exist, and a block 25 would start at
  // 1964, in the report parameters.
  if (columns > kFrmMaxColumns) {
    error = std::to_string(columns) + " columns, more than 24";
    return false;
  }
  f.double_space = flag_of(p[20]);
  f.summary_only = flag_of(p[21]);
  f.eject_after_group = flag_of(p[22]);
  f.options = p[23];
  for (int i = 1; i <= columns; ++i) {
    const unsigned char* block = file + kColumnsAt + kColumnBlock * i;
    FrmColumn c;
    c.width = le::get16(block);
    c.total = flag_of(block[5]);
    c.decimals = le::get16(block + 6);
    // The content names what to print and is required. A heading may be kNone and is then read as
    // empty, although encode_frm does not write it that way.
    if (!exprs.get(le::get16(block + 8), false, c.content, error) ||
        !exprs.get(le::get16(block + 10), true, c.heading, error))
      return false;
    f.columns.push_back(std::move(c));
  }
  if (!check_geometry(f, error)) return false;
  form = std::move(f);
  return true;
}

}  // namespace zp
