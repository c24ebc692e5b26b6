/*
 * Converts index header and key page images of 1,024 bytes to and from their decoded structs, and
 * tests what was read before tree code relies on it. The geometry derived from the key size drives
 * every page offset, so it has to be the same for encoding and decoding. A header is decoded
 * without judgement and then passed to a separate check, while a key page is checked as it is
 * decoded. Nothing here does file access or keeps state between calls; failures come back as a
 * Damaged status.
 */
#include "runtime/xbase/ntx_layout.h"

#include <algorithm>
#include <cstring>

#include "runtime/xbase/le_bytes.h"

namespace zp {

// Each slot costs 2 bytes in the table plus an item of key size + 8, and 1022 is the page less its
// 2-byte count. One position is held back for the item that carries only the right child. Key size
// 8: 1022 / 18 = 56, less 1 is 55, made even 54; half is 27 and items start at 2 + 2 * 55 = 112.
NtxGeometry NtxGeometry::for_key_size(int key_size) {
  NtxGeometry g;
  g.key_size = key_size;
  g.item_size = key_size + 8;
  int max = 1022 / (key_size + 10) - 1;
  if (max % 2) --max;
  g.max_keys = max;
  g.half = max / 2;
  g.items_start = 2 + 2 * (max + 1);
  return g;
}

namespace {

// Writes no terminator: the caller's buffer must already be zero, and text that fills the field
// ends at the field's edge. Longer text is cut.
void put_text(unsigned char* p, std::size_t size, const std::string& s) {
  std::memcpy(p, s.data(), std::min(size, s.size()));
}

std::string get_text(const unsigned char* p, std::size_t size) {
  std::size_t n = 0;
  while (n < size && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace

NtxPageBytes encode_ntx_header(const NtxHeader& h) {
  NtxPageBytes b{};
  le::put16(&b[0], h.signature);
  le::put16(&b[2], h.counter);
  le::put32(&b[4], h.root);
  le::put32(&b[8], h.free_page);
  le::put16(&b[12], h.item_size);
  le::put16(&b[14], h.key_size);
  le::put16(&b[16], h.key_decimals);
  le::put16(&b[18], h.max_keys);
  le::put16(&b[20], h.half);
  put_text(&b[22], kNtxExprSize, h.key_expr);
  b[278] = h.unique ? 1 : 0;
  b[280] = h.descending ? 1 : 0;
  put_text(&b[282], kNtxExprSize, h.condition);
  b[kNtxAccountState] = static_cast<unsigned char>(h.account);
  // Without an account the count and its counter stay zero, whatever the struct holds.
  if (h.account != NtxAccount::None) {
    le::put32(&b[kNtxAccountEntries], h.entries);
    le::put16(&b[kNtxAccountCounter], h.account_counter);
  }
  return b;
}

NtxHeader decode_ntx_header(const NtxPageBytes& b) {
  NtxHeader h;
  h.signature = le::get16(&b[0]);
  h.counter = le::get16(&b[2]);
  h.root = le::get32(&b[4]);
  h.free_page = le::get32(&b[8]);
  h.item_size = le::get16(&b[12]);
  h.key_size = le::get16(&b[14]);
  h.key_decimals = le::get16(&b[16]);
  h.max_keys = le::get16(&b[18]);
  h.half = le::get16(&b[20]);
  h.key_expr = get_text(&b[22], kNtxExprSize);
  h.unique = b[278] != 0;
  h.descending = b[280] != 0;
  h.condition = get_text(&b[282], kNtxExprSize);
  const unsigned char state = b[kNtxAccountState];
  // Any other state byte is read as no account, and the entries and counter keep their zero
  // defaults.
  if (state == static_cast<unsigned char>(NtxAccount::Whole) || state == static_cast<unsigned char>(NtxAccount::InDoubt)) {
    h.account = static_cast<NtxAccount>(state);
    h.entries = le::get32(&b[kNtxAccountEntries]);
    h.account_counter = le::get16(&b[kNtxAccountCounter]);
  }
  return h;
}

void NtxKey::assign_wide(const char* p, std::size_t n) {
  // The size is kept in 16 bits, so a longer key is cut to 65,535 bytes.
  n = std::min<std::size_t>(n, 0xFFFF);
  size_ = static_cast<std::uint16_t>(n);
  if (n <= kInlineBytes) {
    std::memmove(inline_, p, n);  // p may lie in the old wide room: moved before it goes
    // data() picks the heap room whenever there is one, so it must go for the inline bytes to
    // count.
    wide_.reset();
    wide_room_ = 0;
    return;
  }
  // Room once allocated is reused for any wide key that fits; wide_room_ stays the capacity, not
  // the key's length.
  if (wide_ && wide_room_ >= n) {
    std::memmove(wide_.get(), p, n);
    return;
  }
  auto room = std::make_unique<char[]>(n);
  std::memcpy(room.get(), p, n);
  wide_ = std::move(room);
  wide_room_ = static_cast<std::uint16_t>(n);
}

// Offset 0 is the header and never a page. In a file of 3,072 bytes only 1024 and 2048 pass; the
// 64-bit sum cannot wrap for a 32-bit offset.
bool ntx_page_offset_ok(std::uint64_t offset, std::uint64_t file_size) {
  return offset >= kNtxPageSize && offset % kNtxPageSize == 0 && offset + kNtxPageSize <= file_size;
}

DbStatus check_ntx_header(const NtxHeader& h, std::uint64_t file_size) {
  auto damaged = [](const std::string& why) {
    return DbStatus::fail(DbCode::Damaged, "index damaged: " + why);
  };
  if (h.signature != kNtxSignature) return damaged("bad signature");
  if (h.key_size < 1 || h.key_size > kNtxMaxKeySize) return damaged("bad key size");
  const NtxGeometry g = NtxGeometry::for_key_size(h.key_size);
  // Pages are later read by the derived geometry, so stored sizes that differ from it would put
  // items at the wrong offsets.
  if (h.item_size != g.item_size || h.max_keys != g.max_keys || h.half != g.half || g.max_keys < 2)
    return damaged("key size does not match the page layout");
  if (!ntx_page_offset_ok(h.root, file_size)) return damaged("root page outside the file");
  // Zero stands for an empty free list; the root has no such exception.
  if (h.free_page != 0 && !ntx_page_offset_ok(h.free_page, file_size))
    return damaged("free page outside the file");
  if (h.descending) return damaged("descending indexes are not supported");
  return DbStatus::success();
}

// Slots are all checked before `out` is touched, but a bad child is found while it is being
// filled, so its contents are usable only on success. Key order and record numbers are not tested
// here.
DbStatus decode_ntx_page(const NtxPageBytes& b, const NtxGeometry& g, std::uint64_t file_size,
                         NtxPage& out) {
  auto damaged = [](const std::string& why) {
    return DbStatus::fail(DbCode::Damaged, "index damaged: " + why);
  };
  const int n = le::get16(&b[0]);
  if (n > g.max_keys) return damaged("key count above the maximum");
  // The slot table must be a permutation of the item positions. It has
  // two bytes a slot inside the page, so the tables below hold every slot
  // of any geometry (a walk decodes a page every few records: no allocation).
  constexpr std::size_t kMaxSlots = kNtxPageSize / 2;
  if (g.max_keys < 0 || static_cast<std::size_t>(g.max_keys) + 1 > kMaxSlots)
    return damaged("key count above the maximum");
  std::array<bool, kMaxSlots> seen{};
  std::array<int, kMaxSlots> slots{};
  // Covers the slots past the count too: max + 1 distinct slots over max + 1 positions make a
  // permutation. With key size 10, items start at 104 and take 18 bytes, so slot value 140 is
  // position 2.
  for (int i = 0; i <= g.max_keys; ++i) {
    const int off = le::get16(&b[2 + 2 * i]);
    const int rel = off - g.items_start;
    if (rel < 0 || rel % g.item_size != 0 || rel / g.item_size > g.max_keys)
      return damaged("slot outside the item area");
    if (seen[static_cast<std::size_t>(rel / g.item_size)]) return damaged("slot used twice");
    seen[static_cast<std::size_t>(rel / g.item_size)] = true;
    slots[static_cast<std::size_t>(i)] = off;
  }
  // Room for the one item more that a page holds for a moment before it
  // splits.
  out.items.reserve(static_cast<std::size_t>(g.max_keys) + 1);
  out.items.resize(static_cast<std::size_t>(n));
  // Runs one past the last key, because slot n holds just a child pointer. On a page with no keys
  // that is slot 0.
  for (int i = 0; i <= n; ++i) {
    const unsigned char* item = &b[static_cast<std::size_t>(slots[static_cast<std::size_t>(i)])];
    const std::uint32_t child = le::get32(item);
    if (child != 0 && !ntx_page_offset_ok(child, file_size)) return damaged("child page outside the file");
    if (i == n) {
      out.right = child;
      break;
    }
    NtxItem& it = out.items[static_cast<std::size_t>(i)];
    it.child = child;
    it.recno = le::get32(item + 4);
    it.key.assign(reinterpret_cast<const char*>(item + 8), static_cast<std::size_t>(g.key_size));
  }
  // A page's children are all present or all absent.
  const bool has_children = out.right != 0;
  for (const auto& it : out.items)
    if ((it.child != 0) != has_children) return damaged("page mixes leaf and branch items");
  return DbStatus::success();
}

NtxPageBytes encode_ntx_page(const NtxPage& p, const NtxGeometry& g) {
  NtxPageBytes b;
  encode_ntx_page(p, g, b);
  return b;
}

// Needs at most max_keys items: a page holding one more for a moment must be split first, or the
// right child would run past the page. A key shorter than the key size is filled out with zero
// bytes, a longer one cut.
void encode_ntx_page(const NtxPage& p, const NtxGeometry& g, NtxPageBytes& b) {
  b.fill(0);
  le::put16(&b[0], static_cast<std::uint16_t>(p.items.size()));
  for (int i = 0; i <= g.max_keys; ++i)
    le::put16(&b[2 + 2 * i], static_cast<std::uint16_t>(g.items_start + i * g.item_size));
  for (std::size_t i = 0; i < p.items.size(); ++i) {
    unsigned char* item = &b[static_cast<std::size_t>(g.items_start) + i * g.item_size];
    le::put32(item, p.items[i].child);
    le::put32(item + 4, p.items[i].recno);
    std::memcpy(item + 8, p.items[i].key.data(),
                std::min<std::size_t>(p.items[i].key.size(), static_cast<std::size_t>(g.key_size)));
  }
  le::put32(&b[static_cast<std::size_t>(g.items_start) + p.items.size() * g.item_size], p.right);
}

// With no items, the right child lands in slot 0's item, which is where ntx_free_next() looks.
NtxPageBytes encode_ntx_free_page(std::uint32_t next_free, const NtxGeometry& g) {
  NtxPage p;
  p.right = next_free;
  return encode_ntx_page(p, g);
}

// Follows slot 0 instead of assuming the first item position, since slots may be in another order.
// Zero means the end of the list, and also a slot that leaves no room for the pointer.
std::uint32_t ntx_free_next(const NtxPageBytes& b, const NtxGeometry& g) {
  const int slot0 = le::get16(&b[2]);
  if (slot0 < g.items_start || slot0 + 4 > static_cast<int>(kNtxPageSize)) return 0;
  return le::get32(&b[static_cast<std::size_t>(slot0)]);
}

}  // namespace zp
