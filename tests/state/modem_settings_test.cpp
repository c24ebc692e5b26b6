/*
 * Runs the start, save and rebuild of the modem settings against real files in a temporary
 * directory, with clock, keys, speaker and display replaced by fakes. Station ties these together:
 * its constructor binds the variable store to the settings members, start() restores or rebuilds
 * them, and save() writes the store back out. Tests then compare three things: the members in
 * memory, the file read back from disk, and the screens shown. Binding has to come before a start
 * or save, since both reach the settings through variable names.
 */
#include "state/modem_settings.h"

#include <gtest/gtest.h>

#include <set>

#include "modem/settings_file.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

// Keeps every screen that was shown, so a message that a later clear
// removed can still be found.
class ScreenHistory : public Display {
 public:
  // A screen with the same text as the last one is dropped, so redraws add nothing; an earlier
  // screen that comes back later is kept again. Cursor changes are ignored.
  void present(const Cells& cells, const CursorState&) override {
    std::string screen;
    for (int r = 0; r < kRows; ++r) screen += cells.row_text(r) + "\n";
    if (shown.empty() || shown.back() != screen) shown.push_back(screen);
  }
  int adapter_class() const override { return 3; }
  // Rows are joined with line breaks, so the text searched for must lie within one row; a message
  // wrapped over two rows is not found.
  bool ever_showed(const std::string& text) const {
    for (const auto& s : shown)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> shown;
};

// One station's settings on a virtual clock that starts 2026-12-22 10:00.
struct Station {
  // Members are initialized in the order they are declared, not the order written here, so clock
  // must stay declared before keys and speaker, and display before console, with rt after all of
  // them. The binding waits for the body, when vars and settings both exist.
  Station() : keys(clock), speaker(clock), console(display), rt(console, keys, clock, speaker) {
    bind_modem_settings(vars, settings);
  }
  SettingsStart start() { return start_modem_settings(rt, vars, settings, dir.path(), seen); }
  DbStatus save(std::string_view file = kModemSettingsFile) {
    return save_modem_settings(rt, vars, dir.path(), seen, file);
  }
  // EXPECT is used because ASSERT cannot be used in a function that returns a value. After a
  // failed read the test goes on with whatever was read, so callers check find_var for nullptr
  // before using it.
  std::vector<MemVar> file(const char* name = "ZULMODEM.DAT") const {
    std::vector<MemVar> out;
    EXPECT_TRUE(read_mem_file(dir.path(), name, out)) << name;
    return out;
  }
  std::string row(int r) const { return console.cells().row_text(r); }

  test::TempDir dir;
  test::VirtualClock clock;
  test::ScriptedKeys keys;
  test::RecordingSpeaker speaker;
  ScreenHistory display;
  Console console;
  Runtime rt;
  ModemSettings settings;
  VarStore vars;
  // Passed to both start() and save(), so what the start records there is at hand for a later save
  // of the same station.
  SettingsSeen seen;
};

// The result points into the caller's vector and is valid only while that vector lives unchanged;
// this is why tests keep the file in a local first. Names are compared with their case.
const MemVar* find_var(const std::vector<MemVar>& vars, const std::string& name) {
  for (const auto& v : vars)
    if (v.name == name) return &v;
  return nullptr;
}

// The variables of the settings file: nine commands and counts, five for
// each tag group, MONOCHROME, and those of the station's added parts (a
// holiday rule for each group and eighteen more).
constexpr std::size_t kSettingsVariables = 9u + 5u * kTagGroups + 1u + kTagGroups + 18u;

// Tests compare this from column 1 of row 1, past the cell at column 0.
constexpr const char* kRebuilt =
    "SETUP file reconstructed, please select Program Setup from Menu to configure.";

TEST(ModemSettings, TheTableMapsEveryFileNameToItsMember) {
  ModemSettings s;
  VarStore vars;
  bind_modem_settings(vars, s);
  EXPECT_EQ(vars.names("MO*").size(), kSettingsVariables) << "MODSETS does not exist yet";
  // Names are matched in any case. Groups count from 1 in names and from 0 in the arrays, so
  // motag3nam is MOTAGNAM[2] and MOTAG18 below is MOTAG[17].
  EXPECT_TRUE(vars.assign("motag3nam", Value::text("Doctors")));
  EXPECT_EQ(s.MOTAGNAM[2], "Doctors");
  s.MOTAG[17] = "5551234";
  s.MOTAGS[17] = 1;
  s.MOTAGD[0] = Date::from_ymd(2026, 1, 2);
  s.MOTAGT[9] = "14:00";
  EXPECT_EQ(vars.get("MOTAG18").str(), "5551234");
  EXPECT_EQ(vars.get("MOTAG18S").num(), 1);
  EXPECT_EQ(vars.get("MOTAG1D").dat(), Date::from_ymd(2026, 1, 2));
  EXPECT_EQ(vars.get("MOTAG10T").str(), "14:00");
  EXPECT_TRUE(vars.assign("MOVOLUME", Value::text("M0")));
  EXPECT_EQ(s.MOVOLUME, "M0");
  EXPECT_TRUE(vars.assign("MOAUTOSPED", Value::number(250)));
  EXPECT_EQ(s.MOAUTOSPED, 250);
  // Even the value 0 brings the variable into existence, so it is its presence, not its value,
  // that tells the two states apart.
  s.MODSETS = 0;
  EXPECT_TRUE(vars.exists("MODSETS"));
}

TEST(ModemSettings, AMissingFileIsRebuiltWithTheDefaultsOfTheDayOfTheStart) {
  Station st;
  // The extra 30 seconds show that the group time is cut to the minute: 14:07 is expected below,
  // not 14:08.
  st.clock.advance_ms((4 * 3600 + 7 * 60 + 30) * 1000LL);  // 14:07:30
  const SettingsStart r = st.start();
  EXPECT_TRUE(r.rebuilt);
  // The status is true when nothing is wrong, so a missing file is rebuilt without counting as a
  // problem.
  EXPECT_TRUE(r.problem);
  EXPECT_TRUE(r.saved) << r.saved.message;

  ASSERT_EQ(st.speaker.tones.size(), 1u);
  EXPECT_EQ(st.speaker.tones[0].hz, 500);
  // At about 18.2 ticks a second one tick rounds to 55 ms, while 100 ticks make 5495 ms, not 5500:
  // the wait is worked out as a whole.
  EXPECT_EQ(st.speaker.tones[0].ms, 55);  // one clock tick
  EXPECT_EQ(st.row(1).substr(1, std::string(kRebuilt).size()), kRebuilt);
  // One tick of tone, then 100 silent ticks.
  EXPECT_EQ(st.clock.elapsed_us() / 1000, (4 * 3600 + 7 * 60 + 30) * 1000LL + 55 + 5495);

  // Read back from disk, so the checks cover what was written and not just the members in memory.
  const auto file = st.file();
  ASSERT_NE(find_var(file, "MOPORT"), nullptr);
  EXPECT_EQ(find_var(file, "MOPORT")->value, Value::number(3));
  EXPECT_EQ(find_var(file, "MODHANG")->value, Value::text("~~~+++~~~ATH0"));
  EXPECT_EQ(find_var(file, "MOAUTOSPED")->value, Value::number(1000));
  EXPECT_EQ(find_var(file, "MODINIT")->value, Value::text("+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3"));
  EXPECT_EQ(find_var(file, "MOVOLUME")->value, Value::text("+++~~~ATM1L2"));
  EXPECT_EQ(find_var(file, "MOS11")->value, Value::text("+++~~~ATS11:=80"));
  EXPECT_EQ(find_var(file, "MOWAIT")->value, Value::text("+++~~~ATS7:=5"));
  EXPECT_EQ(find_var(file, "MOCALLWAIT")->value, Value::text("70"));
  // Seven digits padded with blanks to 14 characters; the blanks are part of the value.
  EXPECT_EQ(find_var(file, "MORINGDIAL")->value, Value::text("1234567       "));
  for (int n = 1; n <= kTagGroups; ++n) {
    SCOPED_TRACE("group " + std::to_string(n));
    const auto* name = find_var(file, tag_variable_name(n, "NAM"));
    const auto* number = find_var(file, tag_variable_name(n, ""));
    const auto* day = find_var(file, tag_variable_name(n, "D"));
    const auto* time = find_var(file, tag_variable_name(n, "T"));
    const auto* status = find_var(file, tag_variable_name(n, "S"));
    ASSERT_TRUE(name && number && day && time && status);
    // An unused group is stored as blanks at full width, 25 for the name and 20 for the number,
    // not as empty text.
    EXPECT_EQ(name->value, Value::text(std::string(25, ' ')));
    EXPECT_EQ(number->value, Value::text(std::string(20, ' ')));
    EXPECT_EQ(day->value, Value::date(Date::from_ymd(2026, 12, 22)));
    EXPECT_EQ(time->value, Value::text("14:07"));
    EXPECT_EQ(status->value, Value::number(0));
  }
  ASSERT_NE(find_var(file, "MONOCHROME"), nullptr);
  EXPECT_EQ(find_var(file, "MONOCHROME")->value, Value::number(0));
  EXPECT_EQ(find_var(file, "MODSETS"), nullptr) << "it exists only after the wizard";
  // With the names checked above, the total shows that no further variable slipped into the file.
  EXPECT_EQ(file.size(), kSettingsVariables);
}

TEST(ModemSettings, AnExistingFileIsRestoredWithoutARebuild) {
  Station st;
  ASSERT_TRUE(write_mem_file(st.dir.path(), "ZULMODEM.DAT",
                             {{"MOPORT", Value::number(12)},  // outside 1-9: kept
                              {"MOVOLUME", Value::text("M1L1")},
                              {"MOTAG2S", Value::number(1)},
                              {"MOFUTURE", Value::text("from a later version")},
                              {"MODSETS", Value::number(0)},
                              {"NAME", Value::text("not a setting")}}));
  const SettingsStart r = st.start();
  EXPECT_FALSE(r.rebuilt);
  EXPECT_TRUE(r.problem) << r.problem.message;
  EXPECT_TRUE(st.speaker.tones.empty());
  EXPECT_EQ(st.settings.MOPORT, 12);
  EXPECT_EQ(st.settings.MOVOLUME, "M1L1");
  EXPECT_EQ(st.settings.MOTAGS[1], 1);
  EXPECT_EQ(st.settings.MODSETS, 0.0);
  EXPECT_EQ(st.settings.MODINIT, "+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3")
      << "a variable the file does not supply keeps its value";
  EXPECT_FALSE(st.vars.exists("NAME")) << "only \"MO\" names are restored";

  // Saving writes the \"MO\" names in the store, not a fixed list. MOFUTURE therefore survives a
  // round trip, and MONOCHROME, which the file lacked, is added.
  ASSERT_TRUE(st.save());
  const auto file = st.file();
  ASSERT_NE(find_var(file, "MOFUTURE"), nullptr) << "an unknown \"MO\" name is saved again";
  EXPECT_EQ(find_var(file, "MOFUTURE")->value, Value::text("from a later version"));
  EXPECT_NE(find_var(file, "MODSETS"), nullptr);
  EXPECT_NE(find_var(file, "MONOCHROME"), nullptr);
  EXPECT_EQ(find_var(file, "NAME"), nullptr);
}

TEST(ModemSettings, TheLowerCaseFileOfTheSetupScreenIsReadAtTheNextStart) {
  Station first;
  first.settings.MOPORT = 2;
  first.settings.MORINGDIAL = "55512  34     ";
  ASSERT_TRUE(first.save("zulmodem.dat"));

  // A second station stands for the next start: only the copied file passes between them, nothing
  // in memory.
  Station next;
  ASSERT_TRUE(std::filesystem::copy_file(first.dir / "zulmodem.dat", next.dir / "zulmodem.dat"));
  EXPECT_TRUE(modem_settings_exist(next.dir.path()));
  // Cleared so that the value checked below can only have come from the file.
  next.settings.MORINGDIAL.clear();
  const SettingsStart r = next.start();
  EXPECT_FALSE(r.rebuilt);
  EXPECT_EQ(next.settings.MOPORT, 2);
  EXPECT_EQ(next.settings.MORINGDIAL, "55512  34     ") << "all 14 characters, blanks included";
  EXPECT_EQ(next.settings.MORINGDIAL.size(), 14u);
}

TEST(ModemSettings, ADamagedFileIsKeptAsBadAndRebuilt) {
  std::string wrong_port;
  // MOVOLUME is valid here, yet must not be taken: one bad variable refuses the whole file.
  ASSERT_TRUE(encode_mem({{"MOPORT", Value::text("3")}, {"MOVOLUME", Value::text("M0")}},
                         wrong_port));
  std::string wrong_date;
  ASSERT_TRUE(encode_mem({{"MOTAG3D", Value::number(2461397)}}, wrong_date));
  std::string control;
  // A carriage return ends a modem command, so the rest of this text would go out as a command of
  // its own and dial 5551234.
  ASSERT_TRUE(encode_mem({{"MODINIT", Value::text("ATZ\rATDT5551234")}}, control));
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"character MOPORT", wrong_port, "MOPORT is character, not numeric"},
      {"carriage return inside MODINIT", control, "MODINIT holds a value it cannot take"},
      {"numeric group date", wrong_date, "MOTAG3D is numeric, not date"},
      {"garbled bytes", std::string("\x4D\x4F\xFF\x01 garbled settings", 21), "cut short"},
  };
  // Each case gets a fresh station and directory, so no renamed or rebuilt file carries over to
  // the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Station st;
    st.dir.write("ZULMODEM.DAT", c.bytes);
    st.dir.write("zulmodem.bad", "an older damaged copy");
    const SettingsStart r = st.start();
    EXPECT_EQ(r.problem.code, DbCode::Damaged);
    EXPECT_NE(r.problem.message.find(c.reason), std::string::npos) << r.problem.message;
    EXPECT_TRUE(st.display.ever_showed(c.reason)) << "the reason is shown too";
    EXPECT_TRUE(r.rebuilt);
    EXPECT_TRUE(r.saved) << r.saved.message;
    EXPECT_TRUE(st.display.ever_showed(
        " ZULMODEM.DAT is damaged; it was renamed ZULMODEM.BAD and rebuilt."));
    // Only this message is still on the screen at the end; the earlier ones were cleared, hence
    // the search through the history above.
    EXPECT_EQ(st.row(1).substr(1, std::string(kRebuilt).size()), kRebuilt);

    EXPECT_EQ(st.dir.read("zulmodem.bad"), c.bytes) << "the damaged file replaces the older copy";
    // The older copy is replaced under its own lower-case name, so no second file differing only
    // in case appears beside it.
    EXPECT_FALSE(std::filesystem::exists(st.dir / "ZULMODEM.BAD"));
    EXPECT_EQ(st.settings.MOPORT, 3);
    EXPECT_EQ(st.settings.MOVOLUME, "+++~~~ATM1L2") << "nothing of the damaged file was taken";
    EXPECT_EQ(st.settings.MODINIT, "+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3");
    const auto file = st.file();
    ASSERT_NE(find_var(file, "MOPORT"), nullptr);
    EXPECT_EQ(find_var(file, "MOPORT")->value, Value::number(3));
  }
}

TEST(ModemSettings, ADamagedFileThatCannotBeMovedAsideIsLeftUntouched) {
  Station st;
  const std::string garbled = "garbled settings";
  st.dir.write("ZULMODEM.DAT", garbled);
  // A directory that is not empty cannot be replaced by renaming a file onto it, which makes the
  // move fail.
  std::filesystem::create_directories(st.dir / "ZULMODEM.BAD/in-the-way");
  const SettingsStart r = st.start();
  EXPECT_EQ(r.problem.code, DbCode::Damaged);
  EXPECT_TRUE(r.rebuilt);
  // While the damaged file keeps its name, saving would destroy the only copy, so the defaults
  // stay in memory alone.
  EXPECT_FALSE(r.saved) << "nothing is written over the damaged file";
  EXPECT_EQ(st.dir.read("ZULMODEM.DAT"), garbled);
  EXPECT_TRUE(st.display.ever_showed(
      " ZULMODEM.DAT is damaged and could not be renamed ZULMODEM.BAD."));
  EXPECT_EQ(st.row(1).substr(1, std::string(kRebuilt).size()), kRebuilt);
  EXPECT_NE(st.row(2).find("not saved"), std::string::npos) << st.row(2);
  EXPECT_EQ(st.settings.MOPORT, 3) << "the station still starts with working settings";
}

TEST(ModemSettings, TheInitMarkerHoldsTheMoportVariablesAlone) {
  ModemSettings s;
  VarStore vars;
  bind_modem_settings(vars, s);
  s.MOPORT = 4;
  // MODSETS shares the \"MO\" prefix and MLOC1 only the \"M\"; both exist in the store when the
  // marker is saved, and neither may reach it.
  s.MODSETS = 0;
  vars.create("MLOC1", Value::number(1));
  test::TempDir dir;
  ASSERT_TRUE(save_init_marker(vars, dir.path()));
  std::vector<MemVar> file;
  ASSERT_TRUE(read_mem_file(dir.path(), "init.dat", file));
  ASSERT_EQ(file.size(), 1u);
  EXPECT_EQ(file[0].name, "MOPORT");
  EXPECT_EQ(file[0].value, Value::number(4));
}

}  // namespace
}  // namespace zp
