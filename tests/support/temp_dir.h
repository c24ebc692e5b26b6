// A scoped temporary directory for tests that touch real files: made fresh
// under the system's temporary directory and removed with everything in it
// when the test ends, also when an assertion failed.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace zp::test {

class TempDir {
 public:
  TempDir() : TempDir(std::string()) {}
  // Under another directory (the system's temporary one when empty).
  explicit TempDir(const std::string& under) {
    const std::filesystem::path base = under.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(under);
    std::string templ = (base / "zultest.XXXXXX").string();
    path_ = ::mkdtemp(templ.data()) ? templ : std::string{};
    if (path_.empty()) throw std::runtime_error("cannot make a temporary directory");
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of a name inside the directory.
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }
  // Writes a file with exactly these bytes; gives its path.
  std::string write(std::string_view name, std::string_view bytes) const {
    const std::string p = *this / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // The bytes of a file, empty when it cannot be read.
  std::string read(std::string_view name) const {
    std::ifstream in(*this / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

}  // namespace zp::test
