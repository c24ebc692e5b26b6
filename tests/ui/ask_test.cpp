/*
 * Answers a yes/no question and a run-time error window with scripted keys, then checks the
 * returned choice and the cells. The keys have to be queued before the call, because the routine
 * reads them before it returns. The question leaves its window on the screen, while the error
 * window must give everything back; its fixture therefore records the console at the start and
 * looks for the vanished window in the last screen shown.
 */
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "support/fakes.h"
#include "ui/ask.h"
#include "ui/error_window.h"
#include "ui_fixture.h"

namespace zp {
namespace {

TEST(Ask, YesIsOneNoAndEscAreZero) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int answer;
  } cases[] = {
      {"Enter on the highlighted Yes", {key::kEnter}, 1},
      {"Right, Enter: No", {key::kRight, key::kEnter}, 0},
      {"Esc", {key::kEsc}, 0},
      {"letter N", {'n'}, 0},
      {"letter Y", {'Y'}, 1},
  };
  for (const auto& c : cases) {
    test::FakeRuntime f;
    for (int k : c.keys) f.keys.push(k);
    EXPECT_EQ(ZULASK(f.rt, 2), c.answer) << c.what;
  }
}

TEST(Ask, TheWindowStaysOnTheScreen) {
  test::FakeRuntime f;
  test::fill_pattern(f.console.cells());
  const Cells patterned = f.console.cells();
  f.keys.push(key::kEnter);
  ZULASK(f.rt, 2);
  EXPECT_EQ(f.ch(10, 10), 201);
  EXPECT_EQ(f.ch(14, 40), 188);
  EXPECT_EQ(f.text(12, 12, 9), "Continue?");
  EXPECT_EQ(f.text(12, 23, 9), " Yes  No ");
  EXPECT_EQ(f.ch(11, 11), 176);
  EXPECT_EQ(f.attr(12, 23), f.console.enhanced()) << "Yes was chosen";
  // The frame covers rows 10-14 and columns 10-40, but the allowed area reaches one row lower and
  // two columns further left, so cells there may change too.
  EXPECT_EQ(test::changes_outside(patterned, f.console.cells(), {10, 8, 15, 40}), 0);
  EXPECT_GE(f.clock.elapsed_us() / 1000, 100) << "the window falls with pauses of 100";
}

struct ErrorWindow : ::testing::Test {
  // Colour and position are set before the copies are taken. The colour is read back from the
  // console instead of repeating the literal, so the comparison holds in whatever form the console
  // keeps it.
  ErrorWindow() {
    test::fill_pattern(f.console.cells());
    f.console.set_colour("W+/B,N/W");
    f.console.set_pos(3, 4);
    screen = f.console.cells();
    colour = f.console.colour();
  }
  // The row of the last screen shown that holds the text, or -1.
  int shown_row(const std::string& text) const {
    for (int r = 0; r < kRows; ++r)
      if (f.display.last.row_text(r).find(text) != std::string::npos) return r;
    return -1;
  }
  void expect_screen_back() const {
    EXPECT_EQ(f.console.cells(), screen);
    EXPECT_EQ(f.console.colour(), colour);
    EXPECT_EQ(f.console.row(), 3);
    EXPECT_EQ(f.console.col(), 4);
    EXPECT_TRUE(f.console.cursor_visible());
  }
  test::FakeRuntime f;
  Cells screen;
  std::string colour;
};

TEST_F(ErrorWindow, ShowsTheDescriptionAndGivesTheChoice) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    ErrorChoice choice;
  } cases[] = {
      {"Enter on the highlighted Retry", {key::kEnter}, ErrorChoice::Retry},
      {"Right, Enter", {key::kRight, key::kEnter}, ErrorChoice::Quit},
      {"letter Q", {'q'}, ErrorChoice::Quit},
      {"Esc decides nothing", {key::kEsc, key::kEsc, key::kEnter}, ErrorChoice::Retry},
  };
  for (const auto& c : cases) {
    // The cases share one fixture, so each starts from the recorded screen even if the one before
    // failed to restore it.
    f.console.cells() = screen;
    for (int k : c.keys) f.keys.push(k);
    EXPECT_EQ(runtime_error_window(f.rt, "Cannot open zulpage2.FRM"), c.choice) << c.what;
    // In the Esc case this proves both Esc keys were read and passed over: had the first closed
    // the window, the second and Enter would still be queued.
    EXPECT_TRUE(f.keys.empty()) << c.what;
    const int row = shown_row("Cannot open zulpage2.FRM");
    EXPECT_GT(row, 0) << c.what;
    EXPECT_NE(shown_row(" Retry  Quit "), -1) << c.what;
    EXPECT_NE(shown_row(" Error "), -1) << c.what;
    expect_screen_back();
  }
}

TEST_F(ErrorWindow, LongAndOddDescriptionsStayInsideTheWindow) {
  std::string text = "File \x07\x1b[2J name: ";
  // Brings the text to 567 characters, more than seven full screen rows, so it has to be both
  // wrapped and cut.
  for (int i = 0; i < 80; ++i) text += "word" + std::to_string(i) + " ";
  f.keys.push(key::kEnter);
  runtime_error_window(f.rt, text);
  EXPECT_NE(shown_row("File ??[2J name: word0"), -1) << "control characters shown as ?";
  const Cells& shown = f.display.last;
  int window_rows = 0;
  for (int r = 0; r < kRows; ++r) {
    // Only characters are compared here, so a row whose attributes alone changed is not counted.
    if (shown.row_text(r) == screen.row_text(r)) continue;
    ++window_rows;
    EXPECT_EQ(shown.at(r, 0), screen.at(r, 0)) << "row " << r << " keeps the screen's edges";
    EXPECT_EQ(shown.at(r, 79), screen.at(r, 79)) << "row " << r;
  }
  EXPECT_LE(window_rows, 10);
  EXPECT_NE(shown_row("..."), -1) << "what does not fit is cut";
  expect_screen_back();

  f.keys.push(key::kEnter);
  runtime_error_window(f.rt, "");
  EXPECT_NE(shown_row("Run-time error"), -1);
}

}  // namespace
}  // namespace zp
