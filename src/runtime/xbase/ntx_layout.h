// Byte layout of an NTX index file: a header page and key pages of 1,024
// bytes each. A key page is decoded into its items in key order (following
// the slot table) and encoded with the slots laid out in order again.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db_status.h"

namespace zp {

constexpr std::size_t kNtxPageSize = 1024;
constexpr std::uint16_t kNtxSignature = 0x0006;
constexpr std::size_t kNtxExprSize = 256;
constexpr int kNtxMaxKeySize = 250;

using NtxPageBytes = std::array<unsigned char, kNtxPageSize>;
static_assert(sizeof(NtxPageBytes) == 1024);

// The sizes that follow from the key size.
struct NtxGeometry {
  int key_size = 0;
  int item_size = 0;   // key size + 8
  int max_keys = 0;    // floor(1022 / (key size + 10)) - 1, rounded down to even
  int half = 0;        // max / 2
  int items_start = 0; // page offset of the first item: 2 + 2 * (max + 1)
  static NtxGeometry for_key_size(int key_size);
};

// The station's account of an index, kept in header bytes that the
// published layout leaves zero (from offset 538), where other readers do not
// look: whether a change is being written, and the number of entries with
// the update counter it belongs to. A file that another program wrote or
// changed shows no account (zeros) or a counter that moved on; its entries
// are then counted by a walk. In the header and not in a file beside the
// index: the mark is read and written under the index's own lock with the
// header it belongs to, and it goes wherever the index goes (backup,
// restore, transfer, --init, install), where a side file would need rules
// of its own for its creation, its locking and every copy.
enum class NtxAccount : unsigned char {
  None = 0,       // no account kept
  Whole = 'W',    // no change under way; `entries` holds while the counter is `account_counter`
  InDoubt = 'D',  // a change is being written (or was, when the station stopped)
};
constexpr std::size_t kNtxAccountState = 538;    // 1 byte: NtxAccount
constexpr std::size_t kNtxAccountEntries = 540;  // 4 bytes: entries
constexpr std::size_t kNtxAccountCounter = 544;  // 2 bytes: the counter of that count
constexpr std::size_t kNtxAccountEnd = 546;

struct NtxHeader {
  std::uint16_t signature = kNtxSignature;
  std::uint16_t counter = 0;
  std::uint32_t root = 0;
  std::uint32_t free_page = 0;
  std::uint16_t item_size = 0;
  std::uint16_t key_size = 0;
  std::uint16_t key_decimals = 0;
  std::uint16_t max_keys = 0;
  std::uint16_t half = 0;
  std::string key_expr;
  bool unique = false;
  bool descending = false;
  std::string condition;
  NtxAccount account = NtxAccount::None;
  std::uint32_t entries = 0;
  std::uint16_t account_counter = 0;
  // True when `entries` is the index's number of entries.
  bool entries_known() const { return account == NtxAccount::Whole && account_counter == counter; }
};

NtxPageBytes encode_ntx_header(const NtxHeader& h);
NtxHeader decode_ntx_header(const NtxPageBytes& b);
// Damaged when the signature, sizes or offsets break the layout.
DbStatus check_ntx_header(const NtxHeader& h, std::uint64_t file_size);

// A key as a page's item holds it: inline up to kInlineBytes (the pager
// table's keys and most others), on the heap when wider, so that the items
// of a page lie together in memory and a page is read, searched and written
// without chasing a pointer per key.
class NtxKey {
 public:
  static constexpr std::size_t kInlineBytes = 48;
  NtxKey() = default;
  explicit NtxKey(std::string_view s) { assign(s.data(), s.size()); }
  NtxKey(const NtxKey& o) { assign(o.data(), o.size()); }
  NtxKey(NtxKey&& o) noexcept { take(o); }
  NtxKey& operator=(const NtxKey& o) {
    if (this != &o) assign(o.data(), o.size());
    return *this;
  }
  NtxKey& operator=(NtxKey&& o) noexcept {
    if (this != &o) take(o);
    return *this;
  }
  void assign(const char* p, std::size_t n) {
    if (n <= kInlineBytes && !wide_) {
      std::memmove(inline_, p, n);
      size_ = static_cast<std::uint16_t>(n);
      return;
    }
    assign_wide(p, n);
  }
  const char* data() const { return wide_ ? wide_.get() : inline_; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data(), size_}; }
  operator std::string_view() const { return view(); }

 private:
  // Moves of items (inserts, splits) copy the inline room whole: a fixed
  // size the compiler copies without a call.
  void assign_wide(const char* p, std::size_t n);  // a wide key, or one after a wide key
  void take(NtxKey& o) noexcept {
    size_ = o.size_;
    wide_room_ = o.wide_room_;
    wide_ = std::move(o.wide_);
    if (!wide_) std::memcpy(inline_, o.inline_, kInlineBytes);
    o.size_ = o.wide_room_ = 0;
  }
  std::uint16_t size_ = 0;
  std::uint16_t wide_room_ = 0;
  char inline_[kInlineBytes] = {};
  std::unique_ptr<char[]> wide_;  // a key wider than kInlineBytes
};

struct NtxItem {
  std::uint32_t child = 0;  // file offset of the left child page, 0 on a leaf
  std::uint32_t recno = 0;
  NtxKey key;               // exactly key size bytes
};

// A key page in key order; `right` is the child of slot n (0 on a leaf).
struct NtxPage {
  std::vector<NtxItem> items;
  std::uint32_t right = 0;
  bool leaf() const { return right == 0 && (items.empty() || items[0].child == 0); }
};

// Decodes a key page, following its slot table. Damaged when the count is
// above the maximum, the slots are no permutation of the item positions or a
// child offset is not a page of the file.
DbStatus decode_ntx_page(const NtxPageBytes& b, const NtxGeometry& g, std::uint64_t file_size,
                         NtxPage& out);
NtxPageBytes encode_ntx_page(const NtxPage& p, const NtxGeometry& g);
void encode_ntx_page(const NtxPage& p, const NtxGeometry& g, NtxPageBytes& out);
// A page on the free list: no keys, the next free page in the child pointer
// of slot 0's item.
NtxPageBytes encode_ntx_free_page(std::uint32_t next_free, const NtxGeometry& g);
std::uint32_t ntx_free_next(const NtxPageBytes& b, const NtxGeometry& g);

// True when a file offset can name a page of a file this long.
bool ntx_page_offset_ok(std::uint64_t offset, std::uint64_t file_size);

}  // namespace zp
