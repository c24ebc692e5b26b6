// An index checker for the tests, written from the published NTX layout
// alone (it shares no code with the engine): it reads the file's bytes, walks
// the pages from the root and reports every item in key order, or the first
// rule the file breaks.
#pragma once

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zp::test {

// When error is set, the other members hold what was gathered before the broken rule, so test
// error first.
struct NtxCheck {
  std::string error;  // empty when the file keeps every rule
  std::vector<std::pair<std::string, std::uint32_t>> items;  // (key, record), in order
  int key_size = 0;
  int pages_in_tree = 0;
  int free_pages = 0;
  // Copied from the header as it stands; no rule is checked on it.
  std::uint16_t counter = 0;
};

// Checks the header first, because the page layout is computed from its key size, then walks the
// tree, then the free list. The first broken rule ends the check.
inline NtxCheck check_ntx_bytes(const std::string& f) {
  NtxCheck out;
  // Numbers are stored low byte first. The casts to unsigned char stop bytes above 127 from
  // turning negative. Neither reader checks bounds, so callers must have checked the page offset.
  auto u16 = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(f[at]) |
                                                                (static_cast<unsigned char>(f[at + 1]) << 8)); };
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(f[at + static_cast<std::size_t>(i)]);
    return v;
  };
  // The smallest valid file is a header page and one key page. This also makes the header reads
  // below stay inside the string.
  if (f.size() < 2048 || f.size() % 1024 != 0) return out.error = "file size " + std::to_string(f.size()), out;
  if (u16(0) != 6) return out.error = "signature", out;
  out.counter = static_cast<std::uint16_t>(u16(2));
  const std::uint32_t root = u32(4);
  const std::uint32_t free_head = u32(8);
  const int key = static_cast<int>(u16(14));
  const int item = key + 8;
  // For key size 40: 1022 / 50 is 20, less 1 is 19, made even is 18. Half is then 9, and the items
  // start at 2 + 2 * 19 = 40.
  int max = 1022 / (key + 10) - 1;
  if (max % 2) --max;
  out.key_size = key;
  if (static_cast<int>(u16(12)) != item) return out.error = "item size", out;
  if (static_cast<int>(u16(18)) != max || static_cast<int>(u16(20)) != max / 2) return out.error = "max/half", out;
  const int items_start = 2 + 2 * (max + 1);
  // Offset 0 is the header, so a page starts at 1024 or later and must lie wholly inside the file.
  auto page_ok = [&](std::uint32_t off) { return off >= 1024 && off % 1024 == 0 && off + 1024 <= f.size(); };

  // Shared by the tree walk and the free list: a page reached twice, or in both, is an error. This
  // also ends the walk on a cycle.
  std::set<std::uint32_t> seen;
  int leaf_depth = -1;
  // The previous item is kept across pages, so order is checked over the whole tree and not just
  // within a page.
  bool have_prev = false;
  std::pair<std::string, std::uint32_t> prev;
  // Recursive walk; returns false on the first broken rule.
  auto walk = [&](auto&& self, std::uint32_t off, int depth) -> bool {
    if (!page_ok(off)) return out.error = "page offset " + std::to_string(off), false;
    if (!seen.insert(off).second) return out.error = "page twice " + std::to_string(off), false;
    ++out.pages_in_tree;
    const std::size_t base = off;
    const int n = static_cast<int>(u16(base));
    if (n > max) return out.error = "count above max", false;
    // All max + 1 slots are checked, also those beyond the key count, and each must point at a
    // different item.
    std::vector<bool> used(static_cast<std::size_t>(max + 1), false);
    std::vector<std::size_t> slot(static_cast<std::size_t>(max + 1));
    for (int i = 0; i <= max; ++i) {
      const int s = static_cast<int>(u16(base + 2 + 2 * static_cast<std::size_t>(i)));
      // With key size 40, slot value 136 gives (136 - 40) / 48 = item 2. The range tests come
      // before used[k] in the condition, so a bad k is never used as an index.
      const int k = (s - items_start) / item;
      if (s < items_start || (s - items_start) % item || k > max || used[static_cast<std::size_t>(k)])
        return out.error = "slot table is no permutation", false;
      used[static_cast<std::size_t>(k)] = true;
      slot[static_cast<std::size_t>(i)] = base + static_cast<std::size_t>(s);
    }
    // The first child decides the kind of page; the loop below holds the remaining items to it.
    const bool leaf = u32(slot[0]) == 0;
    if (leaf) {
      if (leaf_depth < 0) leaf_depth = depth;
      if (leaf_depth != depth) return out.error = "leaves at different depths", false;
      // An empty root is allowed, since that is how an index without keys looks.
      if (n == 0 && depth > 0) return out.error = "empty leaf inside the tree", false;
    }
    // A page with n keys has n + 1 children. The last slot gives only the right child, so the loop
    // stops there before reading a key.
    for (int i = 0; i <= n; ++i) {
      const std::size_t it = slot[static_cast<std::size_t>(i)];
      const std::uint32_t child = u32(it);
      if ((child != 0) == leaf) return out.error = "leaf and branch items mixed", false;
      if (child && !self(self, child, depth + 1)) return false;
      if (i == n) break;
      std::pair<std::string, std::uint32_t> cur{f.substr(it + 8, static_cast<std::size_t>(key)), u32(it + 4)};
      // Pairs compare by key, then by record number, so equal keys must have rising record numbers
      // and an exact repeat is an error.
      if (have_prev && !(prev < cur)) return out.error = "order broken at record " + std::to_string(cur.second), false;
      prev = cur;
      have_prev = true;
      out.items.push_back(cur);
    }
    return true;
  };
  if (!walk(walk, root, 0)) return out;
  // The free list: pages outside the tree, each once.
  for (std::uint32_t p = free_head; p != 0;) {
    if (!page_ok(p) || !seen.insert(p).second) return out.error = "free list broken", out;
    ++out.free_pages;
    if (u16(p) != 0) return out.error = "free page with keys", out;
    // The link to the next free page is in the child field of the item that slot 0 points at.
    p = u32(p + u16(p + 2));
  }
  return out;
}

}  // namespace zp::test
