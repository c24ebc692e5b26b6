// The type-ahead rule through the run time: key waits take what arrives
// together, busy work holds one key.
#include <gtest/gtest.h>

#include <functional>

#include "platform/keys.h"
#include "runtime/widgets/form.h"
#include "support/fakes.h"

namespace zp {
namespace {

struct TypeAheadTest : ::testing::Test {
  test::FakeRuntime f;
  Runtime& rt = f.rt;

  // The value starts as blanks of the field's width, so what is typed comes back padded to that
  // width. It is read only after the form has ended.
  std::string read_field(int width) {
    Value v = Value::text(std::string(width, ' '));
    Form form(rt);
    form.add(field_on(1, 1, "FIELD", v));
    form.read("TEST");
    return v.str();
  }
};

TEST_F(TypeAheadTest, AFormTakesAPasteWhole) {
  rt.set.confirm = true;
  f.keys.push_burst("5551234");
  f.keys.push(key::kEnter);
  EXPECT_EQ(read_field(10), "5551234   ");
}

TEST_F(TypeAheadTest, APasteLongerThanItsFieldCarriesAtMostOneKeyPastIt) {
  rt.set.confirm = false;  // typing past the end leaves the field
  // 123 fills the field and ends the form with 4 and 5 still queued; the pause then keeps the 4
  // alone.
  f.keys.push_burst("12345");
  EXPECT_EQ(read_field(3), "123");
  rt.pause_ms(100);  // busy work after the form
  EXPECT_EQ(rt.wait_key(), '4');
  EXPECT_TRUE(f.keys.empty()) << "the fifth key was dropped";
}

TEST_F(TypeAheadTest, BusyWorkCutsWhatAKeyWaitLeftToOneKey) {
  struct Case {
    const char* name;
    std::function<void()> busy;
  } const cases[] = {
      {"pause", [&] { rt.pause_ms(10); }},
      {"tone", [&] { rt.tone(440, 1); }},
      {"idle step", [&] { rt.idle_steps(1); }},
      {"animation unit", [&] { rt.pause_units(1); }},
  };
  for (const auto& c : cases) {
    // wait_key takes the a and leaves bc, and the busy call cuts that to b. The queue must end
    // empty, or a leftover key would be read as the next case's a.
    f.keys.push_burst("abc");
    EXPECT_EQ(rt.wait_key(), 'a') << c.name;
    c.busy();
    EXPECT_EQ(rt.wait_key(), 'b') << c.name;
    EXPECT_TRUE(f.keys.empty()) << c.name;
  }
}

TEST_F(TypeAheadTest, ABurstOfEscDuringBusyWorkEndsOneScreenNotFive) {
  f.keys.push_burst("\x1b\x1b\x1b\x1b\x1b");
  int screens_ended = 0;
  // Polling counts as busy work: one look returns Esc and the other nine find nothing.
  for (int look = 0; look < 10; ++look)
    if (rt.inkey(0) == key::kEsc) ++screens_ended;
  EXPECT_EQ(screens_ended, 1);
}

TEST_F(TypeAheadTest, KeysTypedOneByOneAreAllRead) {
  f.keys.push_text("xyz");
  std::string got;
  for (int i = 0; i < 3; ++i) {
    got += static_cast<char>(rt.inkey(0));
    // The pause would cut a burst to one key, but push_text makes the keys arrive singly.
    rt.pause_ms(10);
  }
  EXPECT_EQ(got, "xyz") << "keys typed after each other are not a burst";
}

}  // namespace
}  // namespace zp
