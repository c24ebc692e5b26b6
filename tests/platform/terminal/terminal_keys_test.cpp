/*
 * Feeds TerminalKeys with bytes that fall due at set virtual times and checks which keys come out
 * and how far the clock has moved. A test queues chunks with arrive, then reads keys; each wait
 * inside TerminalKeys ends up in ScriptedBytes::read, which advances the shared clock instead of
 * sleeping. Times can therefore be compared exactly. The cases cover the wait after Esc, the one
 * key kept during busy work, polls, the drop filter and the end of the input.
 */
#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>

#include "platform/keys.h"
#include "support/fakes.h"

namespace zp {
namespace {

// Bytes that arrive at chosen virtual times. Waiting for them moves the
// virtual clock; a wait for ever with nothing left fails the test.
class ScriptedBytes : public ByteSource {
 public:
  explicit ScriptedBytes(test::VirtualClock& clock) : clock_(clock) {}
  void arrive(std::int64_t at_ms, std::string bytes) { chunks_.push_back({at_ms, std::move(bytes)}); }
  bool ended = false;
  int reads = 0;

  // Returns the number of bytes copied, 0 when the time ran out first, or -1 when the input has
  // ended. A negative timeout waits until the next chunk, whenever that is.
  int read(std::uint8_t* buffer, std::size_t capacity, int timeout_ms) override {
    ++reads;
    const std::int64_t now = clock_.steady_ms();
    if (chunks_.empty()) {
      // The end is looked at only when no chunk is left, so bytes queued before it are still
      // delivered. The clock stays put here, which leaves the pacing of reads on ended input to
      // TerminalKeys.
      if (ended) return -1;
      if (timeout_ms < 0) throw test::KeysExhausted("waiting for ever on no input");
      clock_.advance_ms(timeout_ms);
      return 0;
    }
    Chunk& next = chunks_.front();
    if (next.at_ms > now) {
      // A chunk due exactly at the deadline still counts as arrived: at 310 with a timeout of 90,
      // one due at 400 is delivered and one due at 401 is not.
      if (timeout_ms >= 0 && next.at_ms > now + timeout_ms) {
        clock_.advance_ms(timeout_ms);
        return 0;
      }
      clock_.advance_ms(next.at_ms - now);
    }
    const std::size_t n = std::min(capacity, next.bytes.size());
    std::copy_n(next.bytes.begin(), n, buffer);
    // When the buffer is smaller than the chunk, the rest stays in front with its old time, so the
    // next read gets it without waiting.
    next.bytes.erase(0, n);
    if (next.bytes.empty()) chunks_.pop_front();
    return static_cast<int>(n);
  }

 private:
  struct Chunk {
    std::int64_t at_ms;
    std::string bytes;
  };
  test::VirtualClock& clock_;
  std::deque<Chunk> chunks_;
};

struct KeysFixture : ::testing::Test {
  test::VirtualClock clock;
  // The order of the members matters: bytes keeps a reference to clock, and keys is built from
  // both.
  ScriptedBytes bytes{clock};
  TerminalKeys keys{bytes, clock, true};
  std::int64_t ms() { return clock.steady_ms(); }
};

TEST_F(KeysFixture, LoneEscIsTheEscKeyAfterTheWait) {
  bytes.arrive(0, "\x1b");
  EXPECT_EQ(keys.read_key(-1), key::kEsc);
  EXPECT_EQ(ms(), TerminalKeys::kEscWaitMs);
}

TEST_F(KeysFixture, EscFollowedWithinTheWaitIsAPrefix) {
  bytes.arrive(0, "\x1b");
  bytes.arrive(15, "c");
  bytes.arrive(100, "\x1b[");
  bytes.arrive(120, "A");
  EXPECT_EQ(keys.read_key(-1), key::alt('C'));
  EXPECT_EQ(ms(), 15);
  EXPECT_EQ(keys.read_key(-1), key::kUp) << "a sequence split over two arrivals";
  EXPECT_EQ(ms(), 120);
}

TEST_F(KeysFixture, ALetterAfterTheWaitIsAKeyOfItsOwn) {
  bytes.arrive(0, "\x1b");
  bytes.arrive(200, "c");
  EXPECT_EQ(keys.read_key(-1), key::kEsc);
  EXPECT_EQ(keys.read_key(-1), 'c');
  EXPECT_EQ(ms(), 200);
}

TEST_F(KeysFixture, AnEscWaitIsNeverCutShortByAPoll) {
  bytes.arrive(0, "\x1b");
  bytes.arrive(30, "[B");
  // Even with a timeout of 0 the read goes on past the Esc until the rest of the sequence comes at
  // 30, and gives Down instead of Esc.
  EXPECT_EQ(keys.read_key(0), key::kDown);
}

TEST_F(KeysFixture, AKeyWaitTakesEveryKeyOfABurstInOrder) {
  bytes.arrive(0, "5551234\x1b[A");
  std::string got;
  for (int i = 0; i < 7; ++i) got += static_cast<char>(keys.read_key(-1));
  EXPECT_EQ(got, "5551234") << "a paste reaches the waiting form whole";
  EXPECT_EQ(keys.read_key(-1), key::kUp);
}

TEST_F(KeysFixture, BusyWorkHoldsOneKey) {
  // Each case: what arrives, what the program does, what it gets afterwards.
  struct Case {
    const char* name;
    std::function<void()> steps;
    std::string expected;  // keys read by key waits afterwards, until none
  };
  auto wait_keys = [&] {
    std::string got;
    while (const int k = keys.read_key(0)) got += static_cast<char>(k);
    return got;
  };
  const Case cases[] = {
      {"a poll keeps the first key of a burst",
       [&] {
         // The cases share one clock and one key buffer, so bytes are queued for the present time,
         // not for 0.
         bytes.arrive(ms(), "ab\x1b[A");
         EXPECT_EQ(keys.poll_key(), 'a');
       },
       ""},
      {"busy work after a key wait cuts the held keys to the first",
       [&] {
         bytes.arrive(ms(), "12345");
         EXPECT_EQ(keys.read_key(-1), '1');
         EXPECT_EQ(keys.read_key(-1), '2');
         keys.hold_one();
       },
       "3"},
      {"a burst during busy work drains into the empty buffer as one key",
       [&] {
         bytes.arrive(ms(), "xyz");
         keys.hold_one();
       },
       "x"},
      {"a key that comes while one is held is lost",
       [&] {
         bytes.arrive(ms(), "x");
         keys.hold_one();
         bytes.arrive(ms(), "y");
         keys.hold_one();
         EXPECT_EQ(keys.poll_key(), 'x');
         EXPECT_EQ(keys.poll_key(), 0);
       },
       ""},
  };
  for (const auto& c : cases) {
    c.steps();
    EXPECT_EQ(wait_keys(), c.expected) << c.name;
    keys.clear();
  }
}

TEST_F(KeysFixture, KeysAreDroppedWhileTheFilterSaysSo) {
  bool dropping = true;
  keys.set_drop_filter([&] { return dropping; });
  bytes.arrive(0, "\x1b[Ab");
  // Both the Up sequence and the b are consumed while dropping; the later read gives c, so neither
  // was kept for afterwards.
  EXPECT_EQ(keys.read_key(0), 0);
  dropping = false;
  bytes.arrive(ms() + 5, "c");
  EXPECT_EQ(keys.read_key(-1), 'c');
}

TEST_F(KeysFixture, PollsWaitAShortTimeAndWaitsKeepTheirTimeOut) {
  EXPECT_EQ(keys.read_key(0), 0);
  EXPECT_EQ(ms(), TerminalKeys::kPollMs) << "a poll blocks briefly so loops do not spin";
  EXPECT_EQ(keys.read_key(300), 0);
  // The poll took 10 and the timed wait its full 300.
  EXPECT_EQ(ms(), 310);
  bytes.arrive(400, "\r");
  EXPECT_EQ(keys.read_key(1000), key::kEnter);
  EXPECT_EQ(ms(), 400);
  bytes.arrive(405, "x");
  EXPECT_EQ(keys.read_key(0), 'x') << "a key that comes during a poll's short wait";
  EXPECT_EQ(ms(), 405);
}

TEST_F(KeysFixture, ClearThrowsAwayWhatWaits) {
  bytes.arrive(0, "q");
  // No key has been read yet, so clear has to take the waiting q out of the byte source as well as
  // empty the key buffer.
  keys.clear();
  EXPECT_EQ(keys.read_key(0), 0);
}

TEST_F(KeysFixture, EndedInputCallsTheHandlerOnceAndReadsGiveNothing) {
  int lost = 0;
  keys.set_input_lost_handler([&] { ++lost; });
  bytes.arrive(0, "\x1b");
  bytes.ended = true;
  EXPECT_EQ(keys.read_key(-1), key::kEsc) << "what came before the end still counts";
  EXPECT_EQ(keys.read_key(-1), 0);
  EXPECT_EQ(keys.read_key(500), 0);
  EXPECT_EQ(lost, 1);
  EXPECT_GE(ms(), 500) << "reads on ended input still take their time, so loops do not spin";
}

}  // namespace
}  // namespace zp
