// The paper setting read by libpaper's convention.
#include "platform/print/paper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace zp {
namespace {

// Comment lines and blank lines are skipped, case and surrounding blanks do not count, and the
// first word decides, so "a4 letter" is A4. The word has to match whole: "a4x" gives Letter, as an
// empty text does.
TEST(Paper, TheSettingNamesA4OrElseLetter) {
  struct Case {
    const char* text;
    Paper paper;
  } cases[] = {{"a4\n", Paper::kA4},          {"A4", Paper::kA4},
               {"# paper\n\n  a4  \n", Paper::kA4}, {"letter\n", Paper::kLetter},
               {"", Paper::kLetter},          {"a4x", Paper::kLetter},
               {"a5", Paper::kLetter},        {"# a4\nletter\n", Paper::kLetter},
               {"a4 letter", Paper::kA4}};
  for (const Case& c : cases) EXPECT_EQ(paper_from_setting(c.text), c.paper) << "'" << c.text << "'";
}

TEST(Paper, SizesInPoints) {
  EXPECT_DOUBLE_EQ(paper_size(Paper::kLetter).width, 612);
  EXPECT_DOUBLE_EQ(paper_size(Paper::kLetter).height, 792);
  // A4 is 210 by 297 mm, and 210 / 25.4 * 72 is about 595.2756, so a tolerance is needed here.
  // Letter's 8.5 by 11 inches come out as whole points.
  EXPECT_NEAR(paper_size(Paper::kA4).width, 595.28, 0.01);
  EXPECT_NEAR(paper_size(Paper::kA4).height, 841.89, 0.01);
}

// Sets an environment variable for the test's time.
class ScopedEnv {
 public:
  // A null value unsets the variable. Only the pointer to the name is kept, so the name must
  // outlive the object, as a literal does.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change, because setenv may invalidate the pointer that
    // getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Holds nothing when the variable was unset before, which the destructor must tell apart from a
  // variable set to an empty string.
  std::optional<std::string> old_;
};

TEST(Paper, TheEnvironmentComesBeforeTheFileItNames) {
  test::TempDir dir;
  const std::string a4 = dir.write("papersize", "# local\na4\n");
  const std::string letter = dir.write("letter", "letter\n");
  {
    ScopedEnv size("PAPERSIZE", nullptr), conf("PAPERCONF", a4.c_str());
    EXPECT_EQ(system_paper(), Paper::kA4);
  }
  {
    ScopedEnv size("PAPERSIZE", "letter"), conf("PAPERCONF", a4.c_str());
    EXPECT_EQ(system_paper(), Paper::kLetter);
  }
  {
    ScopedEnv size("PAPERSIZE", "A4"), conf("PAPERCONF", letter.c_str());
    EXPECT_EQ(system_paper(), Paper::kA4);
  }
  {
    ScopedEnv size("PAPERSIZE", nullptr), conf("PAPERCONF", (dir / "missing").c_str());
    EXPECT_EQ(system_paper(), Paper::kLetter);
  }
}

}  // namespace
}  // namespace zp
