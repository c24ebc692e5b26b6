/*
 * Runs data entry forms on a fake runtime with scripted keys and checks the stored values, the
 * screen and the key that ended the form. Reading a form takes keys from the same queue the test
 * fills, so the whole script, including the key that ends the form, has to be queued before the
 * read. To look at a form while it is still running, a test binds a hot key and puts it in the
 * script; the callback then examines the cursor, colours or text at that point. Picture formatting
 * is also tested directly, without a form.
 */
#include "runtime/widgets/form.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "support/fakes.h"

namespace zp {
namespace {

// Queued between typed characters, this key runs the bound callback without changing the field
// being edited.
constexpr int kHotKey = key::alt('Q');

// Confirm mode is on, so a full field waits for Enter, and Esc is off. Tests that need the other
// setting change it themselves. Dates have four-digit years, which makes a typed date eight digits
// long. The enhanced and unselected colours differ, so a test can tell the active field from the
// rest.
struct FormFixture : ::testing::Test {
  test::FakeRuntime f;
  Runtime& rt = f.rt;
  void SetUp() override {
    rt.set.confirm = true;
    rt.set.escape = false;
    rt.set.century = true;
    rt.con.set_colour("W/N,N/W,N,N,W+/B");
    rt.con.clear();
  }
  // A field that counts its writes.
  Field counted(int row, int col, std::string name, Value& target, int& writes,
                std::string picture = {}) {
    // The field's own writer is replaced by one that still stores the value but also counts. It
    // holds references to the target and the counter, so both must outlive the form that gets the
    // field.
    Field fl = field_on(row, col, std::move(name), target, std::move(picture));
    fl.put = [&target, &writes](const Value& v) {
      target = v;
      ++writes;
    };
    return fl;
  }
  // One field of `picture` starting at `start`, the keys typed and Enter:
  // the stored value, the form updated and every key taken.
  void expect_typed(const std::string& what, Value start, const char* picture,
                    const std::vector<int>& keys, const Value& stored) {
    Value v = std::move(start);
    Form form(rt);
    form.add(field_on(5, 10, "V", v, picture));
    for (int k : keys) f.keys.push(k);
    // Confirm mode does not leave a full field by itself, so without this Enter the read would not
    // finish the field.
    f.keys.push(key::kEnter);
    const ReadResult r = form.read();
    EXPECT_EQ(v, stored) << what << ": stored \"" << v.str() << '"';
    EXPECT_TRUE(r.updated) << what;
    // A leftover key would mean that the form ended earlier than the case intended.
    EXPECT_TRUE(f.keys.empty()) << what;
  }
};

// The cases cover what does not fit as well as what does. "abcd" through "!!X" gives "ABc": two
// characters in upper case, the third as it is, the fourth cut off. The number 12345 in "###"
// turns into asterisks instead of losing digits, and 12 in "9,999" shows a blank where the comma
// would stand. Without a picture, 42 is right-aligned in ten columns.
TEST(Transform, FormatsValuesThroughPictures) {
  const Date d = Date::from_ymd(1994, 12, 21);
  struct Case {
    Value value;
    const char* picture;
    bool century;
    const char* shown;
  } cases[] = {
      {Value::text("(555) 123-4567"), "(###) ###-####", true, "(555) 123-4567"},
      {Value::text("12345-6789"), "#####-####", true, "12345-6789"},
      {Value::text("abc def"), "@!", true, "ABC DEF"},
      {Value::text("abcd"), "!!X", true, "ABc"},
      {Value::text("ab"), "XXXX", true, "ab  "},
      {Value::number(3), "#", true, "3"},
      {Value::number(100), "####", true, " 100"},
      {Value::number(12345), "###", true, "***"},
      {Value::number(-5), "###", true, " -5"},
      {Value::number(3.5, 1), "##.##", true, " 3.50"},
      {Value::number(1234567), "9,999,999", true, "1,234,567"},
      {Value::number(12), "9,999", true, "   12"},
      {Value::number(42), "", true, "        42"},
      {Value::date(d), "", true, "12/21/1994"},
      {Value::date(d), "", false, "12/21/94"},
      {Value::date(Date{}), "", true, "  /  /    "},
      {Value::logical(true), "", true, "T"},
      {Value::logical(false), "Y", true, "N"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(transform(c.value, c.picture, c.century), c.shown) << "picture \"" << c.picture << '"';
}

// The cursor skips the fixed characters of a picture, so ten digits fill the fourteen positions of
// a phone number. The width never grows: inserting "Z" before "abcde" pushes the "e" out. End goes
// behind the last character that is not blank, so in "ab   " a Backspace there removes the "b" and
// "q" takes its place. In "###.##" a typed point moves on to the decimals, and 4.5 is stored.
TEST_F(FormFixture, TypingThroughPicturesStoresFixedCharactersAndUpperCase) {
  struct Case {
    Value start;
    const char* picture;
    std::vector<int> keys;  // typed before the closing Enter
    Value stored;
  } cases[] = {
      {Value::text(std::string(14, ' ')), "(###) ###-####", {'5', '5', '5', '1', '2', '3', '4', '5', '6', '7'},
       Value::text("(555) 123-4567")},
      {Value::text(std::string(10, ' ')), "#####-####", {'1', '2', '3', '4', '5', '6', '7', '8', '9'},
       Value::text("12345-6789")},
      {Value::text("  "), "!!", {'n', 'y'}, Value::text("NY")},
      {Value::text(std::string(15, ' ')), "@!", {'a', 'b', '1'}, Value::text("AB1" + std::string(12, ' '))},
      {Value::text("10:00:00"), "##:##:##", {'0', '8', '3', '0', '0', '0'}, Value::text("08:30:00")},
      // "#" takes digits, blanks and signs only: the letter is refused.
      {Value::text(" "), "#", {'a', '7'}, Value::text("7")},
      {Value::text("abcde"), "", {key::kIns, 'Z'}, Value::text("Zabcd")},
      {Value::text("abcde"), "", {key::kRight, key::kDel, key::kEnd, 'x'}, Value::text("acdex")},
      {Value::text("ab   "), "", {key::kEnd, key::kBackspace, 'q'}, Value::text("aq   ")},
      {Value::number(3), "#", {'5'}, Value::number(5)},
      // A number typed from its first position replaces the old one.
      {Value::number(100), "####", {'2', '5'}, Value::number(25)},
      {Value::number(0, 2), "###.##", {'4', '.', '5'}, Value::number(4.5, 2)},
      {Value::date(Date{}), "", {'1', '2', '2', '1', '1', '9', '9', '4'}, Value::date(Date::from_ymd(1994, 12, 21))},
      {Value::date(Date::from_ymd(2026, 1, 2)), "", {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, Value::date(Date{})},
      {Value::logical(false), "Y", {'y'}, Value::logical(true)},
      {Value::logical(true), "", {'f'}, Value::logical(false)},
  };
  for (const auto& c : cases)
    expect_typed(std::string("picture \"") + c.picture + '"', c.start, c.picture, c.keys, c.stored);
}

// Ctrl+Y blanks the input positions from the cursor to the end, Ctrl+U all
// of them with the cursor back on the first; fixed characters stay.
TEST_F(FormFixture, CtrlYClearsToTheEndAndCtrlUClearsTheWholeField) {
  // Without a picture the field is as wide as its starting text, so the expected value is "New"
  // padded with blanks to that same length.
  const std::string long_default = "Zulmark Paging Station, 100 Main Street, Apt 9";
  // In the case past a fixed character the cursor starts on the first digit, and three steps right
  // take it over ") " to the "1". Ctrl+Y then blanks the seven digits from there on but leaves the
  // hyphen, and the typed 999 gives "(555) 999-    ". In the confirm mode case the cursor already
  // stands behind the full field, and Ctrl+U has to bring it back before "q" can be taken.
  struct Case {
    const char* what;
    Value start;
    const char* picture;
    std::vector<int> keys;  // typed before the closing Enter
    Value stored;
  } cases[] = {
      {"a long default replaced", Value::text(long_default), "", {key::kCtrlU, 'N', 'e', 'w'},
       Value::text("New" + std::string(long_default.size() - 3, ' '))},
      {"the end of a text", Value::text("abcdef"), "", {key::kRight, key::kRight, key::kCtrlY},
       Value::text("ab    ")},
      {"to the end from the first position", Value::text("abcdef"), "", {key::kCtrlY, 'z'},
       Value::text("z     ")},
      {"the cursor stays where it was", Value::text("abcdef"), "",
       {key::kRight, key::kCtrlY, 'q'}, Value::text("aq    ")},
      {"past a fixed character", Value::text("(555) 123-4567"), "(###) ###-####",
       {key::kRight, key::kRight, key::kRight, key::kCtrlY, '9', '9', '9'},
       Value::text("(555) 999-    ")},
      {"a picture's fixed characters kept", Value::text("(555) 123-4567"), "(###) ###-####",
       {key::kEnd, key::kCtrlU, '2', '1', '7'}, Value::text("(217)    -    ")},
      {"a number", Value::number(100), "####", {key::kCtrlU, '7'}, Value::number(7)},
      {"a date to the empty date", Value::date(Date::from_ymd(1994, 12, 21)), "", {key::kCtrlU},
       Value::date(Date{})},
      {"a field typed full in confirm mode", Value::text("ab"), "!!", {'x', 'y', key::kCtrlU, 'q'},
       Value::text("Q ")},
  };
  for (const auto& c : cases) expect_typed(c.what, c.start, c.picture, c.keys, c.stored);
}

// A refused value leaves the cursor on the first position of the same field, so the next digits
// type over it. The port goes from 3 to a refused 0 and then to 2, with one write in all.
TEST_F(FormFixture, FalseAcceptanceConditionKeepsTheCursorInTheField) {
  Value port = Value::number(3);
  Value times = Value::text("10:00:00");
  int port_writes = 0;
  Form form(rt);
  Field p = counted(19, 25, "MOPORT", port, port_writes, "#");
  p.valid = [](const Value& v) { return v.num() >= 1; };
  form.add(p);
  form.add(field_on(12, 16, "TIMES", times, "##:##:##", [](const Value& v) {
    // Comparing as text works because the picture fixes the width: with two digits in each part,
    // text order is time order, and "24:00:00" sorts after "23:59:59".
    return v.str() >= "00:00:00" && v.str() <= "23:59:59";
  }));
  int checks = 0;
  // The callback gets the name of the active field. Its first run comes after the refused 0, its
  // second after the refused 24:00:00.
  rt.bind_key(kHotKey, [&](const std::string&, int, const std::string& var) {
    ++checks;
    if (checks == 1) {
      EXPECT_EQ(var, "MOPORT") << "still in the port field after 0 was refused";
      EXPECT_EQ(f.console.cursor().row, 19);
      EXPECT_EQ(f.console.cursor().col, 25);
    } else {
      EXPECT_EQ(var, "TIMES") << "24:00:00 is refused";
      EXPECT_EQ(f.console.cursor().col, 16);
    }
  });
  f.keys.push({'0', key::kEnter, kHotKey, '2', key::kEnter});
  f.keys.push_text("240000");
  f.keys.push({key::kEnter, kHotKey});
  f.keys.push_text("235959");
  f.keys.push(key::kEnter);
  form.read();
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(port, Value::number(2));
  EXPECT_EQ(port_writes, 1) << "the refused value is never written";
  EXPECT_EQ(times, Value::text("23:59:59"));
}

TEST_F(FormFixture, ConfirmModeKeepsAFullFieldUntilEnter) {
  Value a = Value::text(" ");
  Value b = Value::text(" ");
  {
    Form form(rt);
    form.add(field_on(1, 1, "A", a));
    form.add(field_on(2, 1, "B", b));
    // Field A is one column wide: "x" fills it, "y" is dropped, and only the Enter lets "z" reach
    // field B.
    f.keys.push({'x', 'y', key::kEnter, 'z', key::kEnter});
    form.read();
  }
  EXPECT_EQ(a.str(), "x") << "typing past the end of a full field does nothing";
  EXPECT_EQ(b.str(), "z");

  rt.set.confirm = false;
  Form form(rt);
  form.add(field_on(1, 1, "A", a));
  form.add(field_on(2, 1, "B", b));
  // No Enter is queued here. The "1" fills A and moves on, the "2" fills B and ends the form,
  // which is why the exit key is a typed character.
  f.keys.push({'1', '2'});
  const ReadResult r = form.read();
  EXPECT_EQ(a.str(), "1");
  EXPECT_EQ(b.str(), "2") << "typing past the end moves on and ends the form after the last";
  EXPECT_EQ(r.exit_key, '2');
}

TEST_F(FormFixture, PageKeysEndTheFormKeepingTheInput) {
  for (int end_key : {key::kPgDn, key::kPgUp, key::kCtrlW}) {
    Value a = Value::text("aaa"), b = Value::text("bbb"), c = Value::text("ccc");
    Form form(rt);
    form.add(field_on(1, 1, "A", a));
    form.add(field_on(2, 1, "B", b));
    form.add(field_on(3, 1, "C", c));
    // Enter passes the first field, and "x" overwrites the first letter of "bbb". The page key
    // then has to store that unfinished edit and end the form without visiting the third field.
    f.keys.push({key::kEnter, 'x', end_key});
    const ReadResult r = form.read();
    EXPECT_EQ(b.str(), "xbb") << end_key;
    EXPECT_EQ(c.str(), "ccc") << end_key;
    EXPECT_EQ(r.exit_key, end_key);
    EXPECT_TRUE(r.updated);
    EXPECT_FALSE(r.escaped);
  }
}

TEST_F(FormFixture, UpAndDownMoveBetweenFieldsAndStopAtTheEnds) {
  Value a = Value::text("a"), b = Value::text("b");
  Form form(rt);
  form.add(field_on(1, 1, "A", a));
  form.add(field_on(2, 1, "B", b));
  // The first Up has nowhere to go and stays on A, and the second Down likewise stays on B, so "y"
  // lands in B. The next Up stores it and returns to A for "x"; the two Enters then pass A and end
  // the form after B.
  f.keys.push({key::kUp, key::kDown, key::kDown, 'y', key::kUp, 'x', key::kEnter, key::kEnter});
  const ReadResult r = form.read();
  EXPECT_EQ(a.str(), "x");
  EXPECT_EQ(b.str(), "y");
  EXPECT_EQ(r.exit_key, key::kEnter);
}

TEST_F(FormFixture, EscIsIgnoredWhileEscapeIsOffAndEndsWithoutWritingWhileOn) {
  Value a = Value::text("aa"), b = Value::text("bb");
  {
    Form form(rt);
    form.add(field_on(1, 1, "A", a));
    // The ignored Esc must not undo the edit either: "x" is still there when Enter stores the
    // field.
    f.keys.push({'x', key::kEsc, key::kEnter});
    const ReadResult r = form.read();
    EXPECT_FALSE(r.escaped);
    EXPECT_EQ(a.str(), "xa");
  }
  rt.set.escape = true;
  Form form(rt);
  form.add(field_on(1, 1, "A", a));
  form.add(field_on(2, 1, "B", b));
  // Enter stores "ya" before Esc is pressed, so Esc drops only the "z" typed in the second field.
  f.keys.push({'y', key::kEnter, 'z', key::kEsc});
  const ReadResult r = form.read();
  EXPECT_TRUE(r.escaped);
  EXPECT_EQ(r.exit_key, key::kEsc);
  EXPECT_EQ(a.str(), "ya") << "a field already left stays written";
  EXPECT_EQ(b.str(), "bb") << "the field being edited is not written";
  EXPECT_EQ(f.text(2, 1, 2), "bb") << "and shows its old value again";
}

TEST_F(FormFixture, ImpossibleDateShowsInvalidDateAndKeepsTheCursor) {
  // The text runs through the columns where the message appears, so the test can tell whether the
  // covered characters come back and not just whether the message goes.
  rt.con.say(0, 60, "status line under the message");
  const std::string before = f.row(0);
  Value d = Value::date(Date{});
  Form form(rt);
  form.add(field_on(11, 16, "DATES", d));
  bool checked = false;
  rt.bind_key(kHotKey, [&](const std::string&, int, const std::string&) {
    checked = true;
    EXPECT_EQ(f.text(0, 68, 12), "Invalid Date");
    EXPECT_EQ(f.console.cursor().row, 11);
    EXPECT_EQ(f.console.cursor().col, 16);
  });
  // February 30 has the right shape but is no date, so it is refused when the field is left.
  f.keys.push_text("02302026");
  // The refused digits stay in the field with the cursor on the month. Typing 03 changes only that
  // part, and 02/30/2026 becomes 03/30/2026.
  f.keys.push({key::kEnter, kHotKey, '0', '3'});
  bool restored = false;
  rt.bind_key(key::alt('W'), [&](const std::string&, int, const std::string&) {
    restored = f.row(0) == before;
  });
  f.keys.push({key::alt('W'), key::kEnter});
  form.read();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(restored) << "the message goes after the next key:\n" << f.dump();
  EXPECT_EQ(d, Value::date(Date::from_ymd(2026, 3, 30)));
}

// Whether a field is written depends on its value, not on whether keys were typed in it: retyping
// "six" over "six" writes nothing.
TEST_F(FormFixture, OnlyChangedFieldsAreWrittenBack) {
  Value a = Value::text("one"), b = Value::text("two"), c = Value::text("six");
  int wa = 0, wb = 0, wc = 0;
  Form form(rt);
  form.add(counted(1, 1, "A", a, wa));
  form.add(counted(2, 1, "B", b, wb));
  form.add(counted(3, 1, "C", c, wc));
  // A passes untouched, B is changed, C is overwritten with what it held.
  f.keys.push({key::kEnter, 'T', key::kEnter, 's', 'i', 'x', key::kEnter});
  const ReadResult r = form.read();
  EXPECT_EQ(wa, 0);
  EXPECT_EQ(wb, 1);
  EXPECT_EQ(wc, 0);
  EXPECT_EQ(b.str(), "Two");
  EXPECT_TRUE(r.updated);

  // A form passed with Enter alone reports no update, although the form before it did.
  Form again(rt);
  again.add(counted(1, 1, "A", a, wa));
  f.keys.push(key::kEnter);
  EXPECT_FALSE(again.read().updated);
}

TEST_F(FormFixture, ClearingTheScreenDiscardsPendingFields) {
  Value a = Value::text("a");
  Form form(rt);
  form.add(field_on(1, 1, "A", a));
  form.add(field_on(2, 1, "B", a));
  EXPECT_EQ(form.pending(), 2u);
  // The form is not told directly: clearing the console empties the list of fields waiting to be
  // read.
  rt.con.clear();
  EXPECT_EQ(form.pending(), 0u);
  EXPECT_EQ(form.read().exit_key, 0) << "nothing to read: no key is taken";
  form.add(field_on(1, 1, "A", a));
  form.discard();
  EXPECT_EQ(form.pending(), 0u);
}

// The callback opens a form of its own while the outer one is being read. Both take keys from one
// queue, so the order of the script decides who gets what: "n" and the first Enter go to the inner
// form, "p" and the second Enter to the outer one.
TEST_F(FormFixture, HotKeysRunInsideTheFormWithNestedFormsButNotInBarePolls) {
  Value outer_value = Value::text("o");
  Value inner_value = Value::text("i");
  std::string seen_proc, seen_var;
  // The first argument is the name given to read(), the last the name of the active field.
  rt.bind_key(kHotKey, [&](const std::string& proc, int, const std::string& var) {
    seen_proc = proc;
    seen_var = var;
    // The inner form draws on the same screen, so the outer form's picture is saved first and put
    // back before the callback returns.
    const SavedScreen saved = rt.con.save();
    rt.con.clear();  // must not tear the running outer form apart
    Form inner(rt);
    inner.add(field_on(5, 5, "INNER", inner_value));
    inner.read("LOCK");
    rt.con.restore(saved);
  });
  Form outer(rt);
  outer.add(field_on(1, 1, "OUTER", outer_value));
  f.keys.push({kHotKey, 'n', key::kEnter, 'p', key::kEnter});
  outer.read("SCREEN");
  EXPECT_EQ(seen_proc, "SCREEN");
  EXPECT_EQ(seen_var, "OUTER");
  EXPECT_EQ(inner_value.str(), "n");
  EXPECT_EQ(outer_value.str(), "p");

  // The outer form is the pending list again once the inner one is gone.
  outer.add(field_on(1, 1, "OUTER", outer_value));
  // Emptying the outer form's list shows that the console is tied to it again and no longer to the
  // inner form.
  rt.con.clear();
  EXPECT_EQ(outer.pending(), 0u);

  // Cleared so that a name left over from the earlier run cannot be taken for a new one.
  seen_var.clear();
  f.keys.push(kHotKey);
  EXPECT_EQ(rt.inkey(0), kHotKey);
  EXPECT_TRUE(seen_var.empty()) << "a bare poll serves no hot key";
}

TEST_F(FormFixture, MaskedFieldNeverShowsTheTypedCharacters) {
  Value pass = Value::text(std::string(10, ' '));
  Form form(rt);
  Field fl = field_on(1, 11, "THEEPASS", pass);
  // Set before the field is added, because adding it already draws it.
  fl.masked = true;
  form.add(fl);
  std::vector<std::string> shown;
  rt.bind_key(kHotKey, [&](const std::string&, int, const std::string&) { shown.push_back(f.row(1)); });
  // The row is recorded before typing, after "se" and after "se cr", and once more when the form
  // has ended. Positions not yet typed stay blank, so five typed characters show as five
  // asterisks.
  f.keys.push({kHotKey, 's', 'e', kHotKey, ' ', 'c', 'r', kHotKey, key::kEnter});
  form.read();
  shown.push_back(f.row(1));
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].substr(11, 10), std::string(10, ' '));
  EXPECT_EQ(shown[1].substr(11, 10), "**        ");
  EXPECT_EQ(shown[2].substr(11, 10), "*****     ") << "a typed blank is masked as well";
  EXPECT_EQ(shown[3].substr(11, 10), "*****     ");
  // Looks for any one of these letters in the whole row, so nothing else drawn on row 1 may
  // contain them.
  for (const auto& row : shown) EXPECT_EQ(row.find_first_of("secr"), std::string::npos) << row;
  EXPECT_EQ(pass.str(), "se cr     ");
}

TEST_F(FormFixture, ActiveFieldIsEnhancedOthersUnselectedAndTheCursorFollows) {
  Value a = Value::text("aaaa"), b = Value::text("bbbb");
  Form form(rt);
  form.add(field_on(3, 10, "A", a));
  form.add(field_on(4, 10, "B", b));
  // Adding a field draws it in the unselected colour; only the read makes one active.
  EXPECT_EQ(f.attr(3, 10), rt.con.colours().unselected);
  EXPECT_EQ(f.attr(4, 10), rt.con.colours().unselected);
  // Hidden beforehand, so the test can see the form show the cursor while reading and hide it
  // again afterwards.
  rt.con.cursor_on(false);
  bool checked = false;
  rt.bind_key(kHotKey, [&](const std::string&, int, const std::string&) {
    checked = true;
    EXPECT_EQ(f.attr(3, 10), rt.con.colours().unselected);
    EXPECT_EQ(f.attr(4, 10), rt.con.enhanced());
    EXPECT_TRUE(f.console.cursor_visible());
    EXPECT_EQ(f.console.cursor().row, 4);
    EXPECT_EQ(f.console.cursor().col, 12);
  });
  // Enter moves to the second field, where two typed characters take the cursor from column 10 to
  // column 12.
  f.keys.push({key::kEnter, 'x', 'y', kHotKey, key::kEnter});
  form.read();
  EXPECT_TRUE(checked);
  EXPECT_EQ(f.attr(4, 10), rt.con.colours().unselected);
  EXPECT_FALSE(f.console.cursor_visible()) << "the cursor state comes back after the form";
}

// "@S5" shows a twelve-character value through five columns. After seven letters the cursor stands
// behind the "g", so the window has moved to show "defg" and the blank under the cursor. The sixth
// column read here lies outside the field and must stay blank, while the stored value keeps the
// letters that scrolled out of sight.
TEST_F(FormFixture, ScrollingFieldShowsItsWindowAroundTheCursor) {
  Value name = Value::text(std::string(12, ' '));
  Form form(rt);
  form.add(field_on(2, 1, "FILE", name, "@S5"));
  EXPECT_EQ(f.text(2, 1, 6), std::string(6, ' ')) << "only five columns are used";
  std::string shown;
  rt.bind_key(kHotKey, [&](const std::string&, int, const std::string&) { shown = f.text(2, 1, 6); });
  f.keys.push_text("abcdefg");
  f.keys.push({kHotKey, key::kEnter});
  form.read();
  EXPECT_EQ(shown, "defg  ");
  EXPECT_EQ(name.str(), "abcdefg     ");
}

}  // namespace
}  // namespace zp
