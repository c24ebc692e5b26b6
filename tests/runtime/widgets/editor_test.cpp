/*
 * Runs the text editor on queued keys and checks the text it returns, the cells it draws and the
 * cursor. A test queues the whole key sequence first, because edit_text returns only when a key
 * ends it: Ctrl+W to save or Esc to give up. Screens in the middle of an edit are caught by a hot
 * key that copies the small region into the snapshots.
 */
#include "runtime/widgets/editor.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "support/fakes.h"

namespace zp {
namespace {

constexpr int kSnap = key::alt('Q');
// These two go to the start and the end of the whole text, not of the line.
constexpr int kCtrlHome = 29;
constexpr int kCtrlPgDn = 30;

struct EditorFixture : ::testing::Test {
  test::FakeRuntime f;
  Runtime& rt = f.rt;
  std::vector<std::string> snapshots;  // rows 3-5, columns 1-10, at every Alt+Q
  void SetUp() override {
    rt.con.clear();
    // Being a hot key, it runs in the middle of an edit without changing the text, in read-only
    // mode too.
    rt.bind_key(kSnap, [this](const std::string&, int, const std::string&) {
      std::string s;
      for (int r = 3; r <= 5; ++r) s += f.text(r, 1, 10) + "|";
      snapshots.push_back(s);
    });
  }
  // An empty queue afterwards shows that the editor took every key and did not end before the last
  // one.
  EditResult edit(const std::string& text, std::initializer_list<int> keys, bool editable = true) {
    f.keys.push(keys);
    EditResult r = edit_text(rt, text, 3, 1, 23, 77, editable);
    EXPECT_TRUE(f.keys.empty());
    return r;
  }
  // The small region rows 3-5, columns 1-10.
  EditResult edit_small(const std::string& text, std::initializer_list<int> keys,
                        bool editable = true) {
    f.keys.push(keys);
    EditResult r = edit_text(rt, text, 3, 1, 5, 10, editable);
    EXPECT_TRUE(f.keys.empty());
    return r;
  }
};

// Mixes both line ends, tabs, bytes above 0x7F and a closing 0x1A, so any tidying of the text on
// load or save shows up as a difference.
const std::string kDosText = "Caf\x82 \xB3\tbox\r\n\tindented\r\nbare lf\n\xFE last\x1A";

TEST_F(EditorFixture, UnchangedTextComesBackByteForByte) {
  EditResult r = edit(kDosText, {key::kDown, key::kEnd, key::kRight, key::kPgDn, key::kCtrlW});
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(r.text, kDosText);
  // Six characters stand before the tab, so it fills columns 6 and 7 and box starts at column 8.
  EXPECT_EQ(f.text(3, 1, 12), "Caf\x82 \xB3  box ") << "a tab shows as blanks to the next stop of 4";
  EXPECT_EQ(f.text(4, 1, 12), "    indented");
  EXPECT_EQ(f.text(5, 1, 7), "bare lf");
  EXPECT_EQ(f.text(6, 1, 7), "\xFE last\x1A");

  r = edit(kDosText, {key::kEsc});
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.text, kDosText);
}

TEST_F(EditorFixture, EditsKeepTheLineEndsTheyDidNotTouch) {
  // Each edit starts in insert mode: Ins makes X replace the b in one case, yet Y is inserted
  // again in later ones. For the column rule, the end of tab plus X is column 5, so Y lands after
  // abcde. Column 2 falls inside a tab, and Y goes in front of it.
  struct Case {
    const char* text;
    std::vector<int> keys;
    const char* result;
  } cases[] = {
      {"first\r\nsecond\nthird", {key::kDown, key::kEnd, '!'}, "first\r\nsecond!\nthird"},
      // A new break takes the style of the text's first line end.
      {"first\r\nsecond\nthird", {key::kDown, key::kRight, key::kRight, key::kRight, key::kEnter},
       "first\r\nsec\r\nond\nthird"},
      {"a\nb\r\nc", {key::kDown, key::kEnter}, "a\n\nb\r\nc"},
      {"", {'h', 'i', key::kEnter}, "hi\r\n"},
      {"ab\r\ncd", {key::kDown, key::kBackspace}, "abcd"},
      {"ab\r\ncd\n", {key::kEnd, key::kDel}, "abcd\n"},
      {"abc", {key::kIns, key::kRight, 'X'}, "aXc"},
      {"x", {key::kEnd, key::kTab, 'y'}, "x\ty"},
      {"first\nlast", {kCtrlPgDn, key::kBackspace, kCtrlHome, key::kDel}, "irst\nlas"},
      // Up and down keep the display column across tabs.
      {"\tX\nabcdefgh", {key::kEnd, key::kDown, 'Y'}, "\tX\nabcdeYfgh"},
      {"abcdefgh\n\tX", {key::kRight, key::kRight, key::kDown, 'Y'}, "abcdefgh\nY\tX"},
  };
  for (const auto& c : cases) {
    // The keys are pushed one at a time because edit takes an initializer list, not a vector.
    for (int k : c.keys) f.keys.push(k);
    f.keys.push(key::kCtrlW);
    const EditResult r = edit_text(rt, c.text, 3, 1, 23, 77);
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(r.text, c.result) << "editing \"" << c.text << '"';
  }
}

TEST_F(EditorFixture, EscGivesBackTheOriginalAfterEdits) {
  const EditResult r = edit(kDosText, {'x', key::kEnter, key::kDel, key::kDel, key::kEsc});
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.text, kDosText);
}

TEST_F(EditorFixture, LongLinesScrollSidewaysWithinTheRegion) {
  rt.con.say(3, 11, "|");
  const EditResult r = edit_small("0123456789ABCDEFGHIJ\r\nshort",
                                  {kSnap, key::kEnd, kSnap, key::kDown, kSnap, key::kCtrlW});
  EXPECT_EQ(r.text, "0123456789ABCDEFGHIJ\r\nshort");
  ASSERT_EQ(snapshots.size(), 3u);
  EXPECT_EQ(snapshots[0], "0123456789|short     |          |");
  // The cursor stands after the 20th character, so the 10 columns show positions 11 to 20, the
  // last one blank for the cursor. The other lines shift along, which hides short.
  EXPECT_EQ(snapshots[1], "BCDEFGHIJ |          |          |");
  EXPECT_EQ(snapshots[2], "0123456789|short     |          |") << "back to the start for the short line";
  EXPECT_EQ(f.text(3, 11, 1), "|") << "nothing is written outside the region";
  // Row 4 holds the second line, and column 6 is the region's column 1 plus the 5 letters of
  // short.
  EXPECT_EQ(f.console.cursor().row, 4);
  EXPECT_EQ(f.console.cursor().col, 6);
}

TEST_F(EditorFixture, ReadOnlyScrollsAndReturnsTheOriginal) {
  const std::string text = "L1\nL2\nL3\nL4\nL5\nL6\nL7\nL8";
  const EditResult r = edit_small(text, {'x', key::kEnter, key::kDown, key::kDown, key::kDown, kSnap,
                                         key::kPgDn, kSnap, key::kDel, key::kCtrlW},
                                  false);
  EXPECT_EQ(r.text, text);
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(snapshots[0], "L3        |L4        |L5        |") << "typing is ignored, the view scrolls";
  // PgDn moves the top by the 3 rows of the region, from L3 to L6, which is also the last full
  // page.
  EXPECT_EQ(snapshots[1], "L6        |L7        |L8        |");
}

TEST_F(EditorFixture, PageKeysMoveTheRegionsHeight) {
  const std::string text = "L1\nL2\nL3\nL4\nL5\nL6\nL7\nL8";
  // PgUp keeps the column the cursor had.
  const EditResult r = edit_small(text, {key::kPgDn, kSnap, 'x', key::kPgUp, 'y', key::kCtrlW});
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0], "L4        |L5        |L6        |");
  EXPECT_EQ(r.text, "Ly1\nL2\nL3\nxL4\nL5\nL6\nL7\nL8");
}

TEST_F(EditorFixture, HotKeysRunInsideTheEditorWithTheCursorShown) {
  rt.con.cursor_on(false);
  bool served = false;
  // The flag proves that the handler ran, as its own checks would otherwise be skipped unnoticed.
  // After a and b the cursor is at column 1 + 2 = 3.
  rt.bind_key(key::alt('T'), [&](const std::string&, int, const std::string&) {
    served = true;
    EXPECT_TRUE(f.console.cursor_visible());
    EXPECT_EQ(f.console.cursor().row, 3);
    EXPECT_EQ(f.console.cursor().col, 3);
  });
  const EditResult r = edit("hello", {'a', 'b', key::alt('T'), key::kCtrlW});
  EXPECT_TRUE(served);
  EXPECT_EQ(r.text, "abhello");
  // The cursor was hidden before the call, and the editor has to put that state back.
  EXPECT_FALSE(f.console.cursor_visible());
}

}  // namespace
}  // namespace zp
