// The reports walk the table holding no index lock while they print or
// wait: another station can take the index's update lock at every printer
// write and key look of the detail report, the labels and the beeper
// number report, and a person it adds meanwhile further on is printed.
#include <gtest/gtest.h>

#include <functional>

#include "platform/files.h"
#include "platform/keys.h"
#include "reports/reports.h"
#include "reports/reports_fixture.h"
#include "support/index_probe.h"

namespace zp {
namespace {

using key::kDel;
using key::kEnter;

struct ReportWalk : test::ReportsFixture {
  ReportWalk() {
    // Many people outside the range, walked in batches between the prints.
    std::vector<std::string> names = {"ADAMS", "ADAMSON"};
    for (int i = 0; i < 300; ++i) names.push_back("MILLER " + std::to_string(100 + i));
    make_table(names);
    EXPECT_TRUE(copy_file(std::string(ZUL_STATION_DIR) + "/zulpage2.FRM", dir / "zulpage2.FRM").ok);
    open();
    go("ADAMS");
  }
  // A limit of the range replaced by this text.
  void type_limit(const std::string& text) {
    f.keys.push_text(text);
    for (int i = 0; i < 8; ++i) f.keys.push(kDel);
    f.keys.push(kEnter);
  }
};

struct Report {
  const char* name;
  std::function<void(ReportWalk&)> run;
};

const Report kReports[] = {
    {"detail report, names A to A",
     [](ReportWalk& t) {
       t.type_limit("A");
       t.type_limit("A");
       t.f.keys.push({kEnter, kEnter});  // Continue? Yes; the printer window's OK
       EXPECT_TRUE(DETAILREP(t.ctx));
     }},
    {"labels, names ADAMS to ADAMS",
     [](ReportWalk& t) {
       // The range as it stands, OK at the printer window, no alignment,
       // Draft, Continue? Yes, one copy.
       t.f.keys.push({kEnter, kEnter, kEnter, 'N', kEnter, kEnter});
       t.f.keys.push_text("1");
       t.f.keys.push(kEnter);
       EXPECT_TRUE(LABELS(t.ctx, 2));
     }},
    {"beeper number report",
     [](ReportWalk& t) {
       t.f.keys.push(kEnter);  // OK at the printer window
       EXPECT_TRUE(beeper_number_report(t.ctx));
     }},
};

void PrintTo(const Report& r, std::ostream* os) { *os << r.name; }

class ReportWalks : public ReportWalk, public ::testing::WithParamInterface<Report> {};

TEST_P(ReportWalks, NoIndexLockOverAPrintAndAPersonAddedMeanwhileIsPrinted) {
  test::IndexProbe probe(*this, table(), index());
  // While ADAMS is being printed another station adds ADAMSKI after him.
  probe.change_when([&] { return !printed().empty() && name() == "ADAMS"; },
                    [](WorkArea& a) {
                      ASSERT_TRUE(a.append_record({{"NAME", Value::text("ADAMSKI")}}).ok());
                    });
  GetParam().run(*this);
  EXPECT_TRUE(probe.changed());
  EXPECT_GT(probe.looks, 0);
  EXPECT_EQ(probe.refused, 0) << "an index lock was held over a print or a wait";
  const std::size_t adams = printed().find("ADAMS");
  const std::size_t adamski = printed().find("ADAMSKI");
  const std::size_t adamson = printed().find("ADAMSON");
  EXPECT_LT(adams, adamski);
  EXPECT_LT(adamski, adamson) << "printed in its place";
  EXPECT_NE(adamson, std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Reports, ReportWalks, ::testing::ValuesIn(kReports),
                         [](const ::testing::TestParamInfo<Report>& i) { return std::to_string(i.index); });

}  // namespace
}  // namespace zp
