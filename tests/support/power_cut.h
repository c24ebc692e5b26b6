// A crash-simulating file system for the tests, in the manner of the test
// file systems of well-tested embedded databases. While a PowerCutRecorder
// lives it hears every write, size change, sync, creation, rename, removal
// and directory sync of the file seams (platform/file_events.h) in one
// directory; afterwards it builds the states a power cut at any moment may
// have left on the disk:
//   - everything synced before the cut is kept;
//   - of what a file was given since its last sync, any subset of its 4 KiB
//     pages may be lost (a lost page holds what the disk had, zeros past the
//     old end), and its size may be any of the sizes it had since;
//   - the names of the directory are those of its last sync (the ordered
//     model: a rename is kept only when its directory was synced after it),
//     or, in the strict model, those plus any prefix of the creations,
//     renames and removals made since.
// A state is the directory's files by name; materialize() writes one into a
// directory for the engine and the independent checkers to look at.
// Header-only: the unit tests and the soak program (tests/helpers) use it.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/file_events.h"

namespace zp::test {

enum class RenameModel { Ordered, Strict };

using DiskState = std::map<std::string, std::string>;  // file name -> bytes

class PowerCutRecorder : public FileEvents {
 public:
  static constexpr std::uint64_t kPage = 4096;

  // Takes the directory's files as the disk holds them now (all synced).
  explicit PowerCutRecorder(const std::string& dir) : dir_(std::filesystem::path(dir).lexically_normal().string()) {
    while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      if (!e.is_regular_file()) continue;
      struct stat st {};
      if (::stat(e.path().c_str(), &st) != 0) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      start_files_[st.st_ino] = bytes;
      known_.insert(st.st_ino);
      start_names_[e.path().filename().string()] = st.st_ino;
    }
    set_file_events(this);
  }
  ~PowerCutRecorder() override { stop(); }
  PowerCutRecorder(const PowerCutRecorder&) = delete;
  PowerCutRecorder& operator=(const PowerCutRecorder&) = delete;

  void stop() {
    if (file_events() == this) set_file_events(nullptr);
  }
  // The number of events so far: a change acknowledged now is on the disk
  // in every state cut after this many events.
  std::size_t events() const { return events_.size(); }

  // ---- FileEvents
  void created(int fd, const std::string& path) override {
    const std::string name = name_in_dir(path);
    if (name.empty()) return;
    const std::uint64_t ino = inode(fd);
    known_.insert(ino);
    events_.push_back({Event::Create, ino, 0, {}, 0, name, {}});
  }
  void wrote(int fd, std::uint64_t offset, std::string_view bytes) override {
    const auto ino = inode(fd);
    if (known(ino)) events_.push_back({Event::Write, ino, offset, std::string(bytes), 0, {}, {}});
  }
  void resized(int fd, std::uint64_t size) override {
    const auto ino = inode(fd);
    if (known(ino)) events_.push_back({Event::Resize, ino, 0, {}, size, {}, {}});
  }
  void synced(int fd) override {
    const auto ino = inode(fd);
    if (known(ino)) events_.push_back({Event::Sync, ino, 0, {}, 0, {}, {}});
  }
  void renamed(const std::string& from, const std::string& to) override {
    const std::string a = name_in_dir(from), b = name_in_dir(to);
    if (!a.empty() && !b.empty()) events_.push_back({Event::Rename, 0, 0, {}, 0, a, b});
  }
  void removed(const std::string& path) override {
    const std::string name = name_in_dir(path);
    if (!name.empty()) events_.push_back({Event::Remove, 0, 0, {}, 0, name, {}});
  }
  void synced_directory(const std::string& dir) override {
    if (std::filesystem::path(dir).lexically_normal().string() == dir_ ||
        std::filesystem::path(dir + "/").lexically_normal().string() == dir_ + "/")
      events_.push_back({Event::SyncDir, 0, 0, {}, 0, {}, {}});
  }

  // ---- the states after a cut at `cut` events (0 .. events())

  // What may differ at that cut: the files written since their last sync
  // (pages and sizes) and the directory operations since its last sync.
  struct Cut {
    struct File {
      std::string durable, current;
      std::vector<std::uint64_t> pages;  // pages written since the last sync, in order
      std::vector<std::uint64_t> sizes;  // sizes held since the last sync (the synced one first)
    };
    std::map<std::uint64_t, File> files;  // by inode
    std::map<std::string, std::uint64_t> durable_names, current_names;
    struct DirOp {
      int kind;  // Event::Create, Rename or Remove
      std::string a, b;
      std::uint64_t ino;
    };
    std::vector<DirOp> pending;
    // The number of distinct states of this cut under a model, when small;
    // else a large number.
    std::uint64_t combinations(RenameModel model) const {
      long double n = model == RenameModel::Strict ? static_cast<long double>(pending.size() + 1) : 1.0L;
      for (const auto& [ino, f] : files) {
        if (!named(ino, model)) continue;
        n *= std::pow(2.0L, static_cast<long double>(f.pages.size())) * static_cast<long double>(f.sizes.size());
        if (n > 1e15L) return ~std::uint64_t{0} >> 1;
      }
      return static_cast<std::uint64_t>(n);
    }
    bool named(std::uint64_t ino, RenameModel model) const {
      auto has = [&](const std::map<std::string, std::uint64_t>& m) {
        for (const auto& [n, i] : m)
          if (i == ino) return true;
        return false;
      };
      return has(durable_names) || (model == RenameModel::Strict && has(current_names));
    }
  };

  Cut cut_at(std::size_t cut) const {
    Cut c;
    for (const auto& [ino, bytes] : start_files_) c.files[ino] = {bytes, bytes, {}, {bytes.size()}};
    c.durable_names = c.current_names = start_names_;
    for (std::size_t i = 0; i < cut && i < events_.size(); ++i) {
      const Event& e = events_[i];
      switch (e.kind) {
        case Event::Create: {
          auto it = c.files.find(e.ino);
          bool named_now = false;
          for (const auto& [n, i] : c.current_names) named_now = named_now || i == e.ino;
          if (it == c.files.end() || !named_now) {  // a new file (perhaps on a freed inode)
            c.files[e.ino] = {std::string(), std::string(), {}, {0}};
          } else if (!it->second.current.empty()) {
            it->second.current.clear();  // truncated on creation
            it->second.sizes.push_back(0);
          }
          if (c.current_names.count(e.a) == 0 || c.current_names[e.a] != e.ino) {
            c.current_names[e.a] = e.ino;
            c.pending.push_back({Event::Create, e.a, {}, e.ino});
          }
          break;
        }
        case Event::Write: {
          Cut::File& f = c.files[e.ino];
          const std::uint64_t end = e.offset + e.bytes.size();
          if (end > f.current.size()) {
            f.current.resize(end, '\0');
            f.sizes.push_back(end);
          }
          std::copy(e.bytes.begin(), e.bytes.end(), f.current.begin() + static_cast<std::ptrdiff_t>(e.offset));
          for (std::uint64_t p = e.offset / kPage; !e.bytes.empty() && p <= (end - 1) / kPage; ++p)
            if (std::find(f.pages.begin(), f.pages.end(), p) == f.pages.end()) f.pages.push_back(p);
          break;
        }
        case Event::Resize: {
          Cut::File& f = c.files[e.ino];
          f.current.resize(e.size, '\0');
          f.sizes.push_back(e.size);
          break;
        }
        case Event::Sync: {
          Cut::File& f = c.files[e.ino];
          f.durable = f.current;
          f.pages.clear();
          f.sizes = {f.current.size()};
          break;
        }
        case Event::Rename: {
          auto from = c.current_names.find(e.a);
          if (from == c.current_names.end()) break;
          const std::uint64_t ino = from->second;
          c.current_names.erase(from);
          c.current_names[e.b] = ino;
          c.pending.push_back({Event::Rename, e.a, e.b, ino});
          break;
        }
        case Event::Remove:
          if (c.current_names.erase(e.a)) c.pending.push_back({Event::Remove, e.a, {}, 0});
          break;
        case Event::SyncDir:
          c.durable_names = c.current_names;
          c.pending.clear();
          break;
      }
    }
    for (auto& [ino, f] : c.files) {
      std::sort(f.sizes.begin(), f.sizes.end());
      f.sizes.erase(std::unique(f.sizes.begin(), f.sizes.end()), f.sizes.end());
    }
    return c;
  }

  // The state of choice number `which` (0 .. combinations - 1) of a cut:
  // the choices read as digits, file by file (its size, then a bit for
  // each page), then the prefix of the directory's operations.
  static DiskState state(const Cut& c, RenameModel model, std::uint64_t which) {
    std::map<std::string, std::uint64_t> names = c.durable_names;
    std::map<std::uint64_t, std::string> contents;
    for (const auto& [ino, f] : c.files) {
      if (!c.named(ino, model)) continue;
      const std::uint64_t size = f.sizes[which % f.sizes.size()];
      which /= f.sizes.size();
      std::string bytes(size, '\0');
      std::copy_n(f.durable.begin(), std::min<std::uint64_t>(size, f.durable.size()), bytes.begin());
      for (std::uint64_t p : f.pages) {
        const bool kept = which & 1;
        which >>= 1;
        if (!kept) continue;
        const std::uint64_t from = p * kPage, to = std::min({(p + 1) * kPage, size, std::uint64_t{f.current.size()}});
        for (std::uint64_t i = from; i < to; ++i) bytes[i] = f.current[i];
      }
      contents[ino] = std::move(bytes);
    }
    if (model == RenameModel::Strict) {
      const std::uint64_t kept = which % (c.pending.size() + 1);
      for (std::uint64_t i = 0; i < kept; ++i) {
        const Cut::DirOp& op = c.pending[i];
        if (op.kind == Event::Create) names[op.a] = op.ino;
        if (op.kind == Event::Rename) {
          names.erase(op.a);
          names[op.b] = op.ino;
        }
        if (op.kind == Event::Remove) names.erase(op.a);
      }
    }
    DiskState out;
    for (const auto& [name, ino] : names)
      if (auto it = contents.find(ino); it != contents.end()) out[name] = it->second;
    return out;
  }

  // Calls `check` with every state of every cut, or, where a cut has more
  // than `exhaustive` states, with `samples` of them drawn at random (the
  // generator seeded with `seed`): check(state, cut). Gives the count.
  std::uint64_t for_each_state(RenameModel model, std::uint64_t exhaustive, std::uint64_t samples, unsigned seed,
                               const std::function<void(const DiskState&, std::size_t)>& check) const {
    std::mt19937_64 rng(seed);
    std::uint64_t n = 0;
    for (std::size_t cut = 0; cut <= events_.size(); ++cut) {
      const Cut c = cut_at(cut);
      const std::uint64_t all = c.combinations(model);
      if (all <= exhaustive) {
        for (std::uint64_t w = 0; w < all; ++w, ++n) check(state(c, model, w), cut);
      } else {
        for (std::uint64_t k = 0; k < samples; ++k, ++n) check(state(c, model, rng() % all), cut);
      }
    }
    return n;
  }

  // One state at random: a cut at random and a choice of it at random.
  DiskState random_state(RenameModel model, std::mt19937_64& rng, std::size_t& cut) const {
    cut = static_cast<std::size_t>(rng() % (events_.size() + 1));
    const Cut c = cut_at(cut);
    return state(c, model, rng() % c.combinations(model));
  }

 private:
  struct Event {
    enum Kind { Create, Write, Resize, Sync, Rename, Remove, SyncDir } kind;
    std::uint64_t ino;
    std::uint64_t offset;
    std::string bytes;
    std::uint64_t size;
    std::string a, b;
  };

  static std::uint64_t inode(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_ino) : 0;
  }
  bool known(std::uint64_t ino) const { return known_.count(ino) != 0; }
  std::string name_in_dir(const std::string& path) const {
    const std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    std::string parent = p.parent_path().string();
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    return parent == dir_ ? p.filename().string() : std::string();
  }

  std::string dir_;
  std::map<std::uint64_t, std::string> start_files_;
  std::map<std::string, std::uint64_t> start_names_;
  std::vector<Event> events_;
  std::set<std::uint64_t> known_;
};

// Writes the state's files into `dir`, which is emptied first.
inline void materialize(const DiskState& state, const std::string& dir) {
  std::filesystem::create_directories(dir);
  for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
  for (const auto& [name, bytes] : state) {
    std::ofstream out(std::filesystem::path(dir) / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

}  // namespace zp::test
