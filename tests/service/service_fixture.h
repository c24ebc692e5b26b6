// A station with a pager table for the service's screen tests: records
// filled field by field, the settings file written as another station would,
// and the dial commands that reached the fake modem.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "modem/settings_file.h"
#include "service/service.h"
#include "store/store_fixture.h"

namespace zp::test {

struct ServiceFixture : StoreFixture {
  ServiceFixture() {
    ctx.st.mo.MOAUTOSPED = 0;
    f.display.keep_frames = true;
  }
  // True when some shown screen had the text at the row and column in this colour.
  bool shown_in(int row, int col, std::string_view text, std::uint8_t attr) const {
    for (const auto& frame : frames())
      if (frame.cells.row_text(row).compare(col, text.size(), text) == 0 &&
          frame.cells.at(row, col).attr == attr)
        return true;
    return false;
  }

  using Fields = std::vector<std::pair<std::string, Value>>;

  // Puts the area on the record of this name; false when there is none.
  static bool seek_name(WorkArea& a, const std::string& record) {
    if (!a.go_top().ok()) return false;
    while (!a.eof() && rtrim(a.get("NAME").str()) != record)
      if (!a.skip().ok()) return false;
    return !a.eof();
  }
  // Writes the fields into the record of this name.
  void set(const std::string& record, const Fields& fields) {
    WorkArea a(&f.clock);
    ASSERT_TRUE(a.use(table(), OpenMode::Exclusive).ok());
    ASSERT_TRUE(seek_name(a, record)) << record;
    for (const auto& [field, value] : fields) ASSERT_TRUE(a.put(field, value).ok()) << field;
    ASSERT_TRUE(a.commit().ok());
  }
  // Arms the entry of the record to be paged at the date and time, with the
  // number that is sent as the return number.
  void arm(const std::string& record, int entry, Date date, const std::string& time,
           const std::string& number = "5557777") {
    set(record, {{numbered("DIALED", entry), Value::number(1)},
                 {numbered("DATE2CALL", entry), Value::date(date)},
                 {numbered("TIME2CALL", entry), Value::text(time)},
                 {numbered("SENDPHONE", entry), Value::text(number)}});
  }
  // A record that can be paged: a pager number and the delay ",,".
  void pager(const std::string& record, const std::string& number) {
    set(record, {{"BEEP_PHONE", Value::text(number)}, {"PDELAY", Value::text(",,")}});
  }
  Value field(const std::string& record, const std::string& name) {
    WorkArea a(&f.clock);
    EXPECT_TRUE(a.use(table(), OpenMode::Shared).ok());
    if (seek_name(a, record)) return a.get(name);
    ADD_FAILURE() << "no record " << record;
    return {};
  }

  Date today() { return f.rt.today(); }
  Date day(int offset) { return Date{today().jdn + offset}; }
  // Moves the virtual clock on to this time of today.
  void clock_at(int hour, int minute, int second = 0) {
    const DateTime now = f.clock.now();
    const std::int64_t target = (hour * 3600 + minute * 60 + second) * 1000LL;
    const std::int64_t current = (now.hour * 3600 + now.minute * 60 + now.second) * 1000LL;
    ASSERT_GE(target, current);
    f.clock.advance_ms(target - current);
  }
  std::int64_t ms_at(int hour, int minute) {  // virtual elapsed ms at that time today
    const DateTime now = f.clock.now();
    return now_ms() + ((hour - now.hour) * 3600 + (minute - now.minute) * 60 - now.second) * 1000LL;
  }

  // Runs the service until a key that becomes readable after `ms`.
  void run_for(std::int64_t ms) {
    keys().push_after_ms(ms, 'x');
    EXPECT_TRUE(PAGESERVIC(ctx));
  }

  // The dial commands sent to the modem, in order (hang-ups and the like left out).
  std::vector<FakeSerial::Event> dials() const {
    std::vector<FakeSerial::Event> r;
    for (const auto& e : serial.sends())
      if (e.data.rfind("ATDT", 0) == 0) r.push_back(e);
    return r;
  }

  // Group `slot` (0 based) armed to page `tag` at `date` and `time`.
  static void arm_group(ModemSettings& mo, int slot, const std::string& tag, Date date, const std::string& time) {
    mo.MOTAGS[slot] = 1;
    mo.MOTAG[slot] = tag;
    mo.MOTAGD[slot] = date;
    mo.MOTAGT[slot] = time;
  }

  // The settings file as another station writes it: the station's current
  // values with these changes.
  void write_settings_elsewhere(const std::function<void(ModemSettings&)>& change) {
    ModemSettings other = ctx.st.mo;
    change(other);
    VarStore vars;
    bind_modem_settings(vars, other);
    ASSERT_TRUE(vars.save(ctx.dir, kModemSettingsFile, "MO*"));
  }
  std::vector<MemVar> settings_file() {
    std::vector<MemVar> out;
    EXPECT_TRUE(read_mem_file(ctx.dir, kModemSettingsFile, out));
    return out;
  }
  Value setting(const std::string& name) {
    for (const MemVar& v : settings_file())
      if (v.name == name) return v.value;
    ADD_FAILURE() << "no " << name;
    return {};
  }
};

}  // namespace zp::test
