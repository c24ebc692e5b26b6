// The service with the modem's answers read: what the modem said to a page
// stands on the note row; with answers off the row never says it.
#include <gtest/gtest.h>

#include "service/note_row.h"
#include "service/service.h"
#include "service_fixture.h"

namespace zp {
namespace {

struct ServiceAnswers : test::ServiceFixture, ::testing::WithParamInterface<double> {};

TEST_P(ServiceAnswers, ThePagesAnswerStandsOnTheNoteRowOnlyWhenAnswersAreRead) {
  const bool answers = GetParam() == 1;
  ctx.st.mo.MOANSWERS = GetParam();
  ctx.st.mo.MORETRIES = 0;  // a planned retry's note would stand there instead
  serial.rules.push_back({"ATDT", "\r\nBUSY\r\n", 1000});
  make_table({"Anna"});
  pager("Anna", "5550001");
  arm("Anna", 1, today(), "14:30");
  clock_at(14, 29, 50);
  run_for(90'000);
  ASSERT_EQ(dials().size(), 1u);
  EXPECT_EQ(shown_at(kServiceNoteRow, 0, "Modem: BUSY "), answers);
  EXPECT_EQ(ctx.last_dial.result, answers ? "BUSY" : "SENT");
}

INSTANTIATE_TEST_SUITE_P(MOANSWERS, ServiceAnswers, ::testing::Values(0.0, 1.0));

}  // namespace
}  // namespace zp
