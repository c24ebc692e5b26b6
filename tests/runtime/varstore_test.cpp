/*
 * Checks the store that reaches variables by name, whether the store holds the value itself or a
 * binding leads to a typed member of the program. Names pass through one rule for case and length
 * before they are looked up, and patterns select them for listing, saving and restoring. Values go
 * out to a memory file and come back through the same type checks as an assignment. Each test
 * builds its own store, and those that use files get their own temporary directory.
 */
#include "runtime/varstore.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zp {
namespace {

// Gives the names in file order, so callers check the order as well as the choice. A failed read
// is reported with EXPECT because the fatal ASSERT macros cannot be used in a function that
// returns a value.
std::vector<std::string> names_in_file(const test::TempDir& dir, const char* file) {
  std::vector<MemVar> vars;
  EXPECT_TRUE(read_mem_file(dir.path(), file, vars));
  std::vector<std::string> names;
  for (const auto& v : vars) names.push_back(v.name);
  return names;
}

TEST(NameMatches, WildcardsWithoutRegardToCase) {
  // A * stands for zero or more characters and a ? for exactly one, so MO fits MO* but MOTAG10S
  // does not fit MOTAG?S. The pattern must cover the whole name: MOTAG12 fails *TAG*1 on its last
  // character.
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"MOPORT", "MO*", true},      {"MOPORT", "mo*", true},     {"MO", "MO*", true},
      {"MOPORT", "MOPORT*", true},  {"MOPORTX", "MOPORT*", true}, {"MODHANG", "MOPORT*", false},
      {"XMO", "MO*", false},        {"MOTAG1S", "MOTAG?S", true}, {"MOTAG10S", "MOTAG?S", false},
      {"MOTAG10S", "MO*S", true},   {"ANY", "*", true},           {"A", "", false},
      {"MOTAG1", "*TAG*1", true},   {"MOTAG12", "*TAG*1", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(name_matches(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(DecimalsOf, WholeNumbersHaveNone) {
  EXPECT_EQ(decimals_of(3), 0);
  EXPECT_EQ(decimals_of(-1000), 0);
  // These fractions are exact in binary, so no rounding noise can add digits to the count.
  EXPECT_EQ(decimals_of(12.5), 1);
  EXPECT_EQ(decimals_of(0.25), 2);
  EXPECT_EQ(decimals_of(-1.125), 3);
}

TEST(VarStore, NamesAreCaseInsensitiveAndCutAtTenCharacters) {
  VarStore vars;
  // The eleventh character is dropped here and the last two in the lookup below, so both reach
  // MOTAG10NAM. Names that differ only after the tenth character are therefore one variable.
  vars.create("motag10namX", Value::text("group ten"));
  EXPECT_TRUE(vars.exists("MOTAG10NAM"));
  EXPECT_EQ(vars.get("MoTaG10nAmYZ").str(), "group ten");
  EXPECT_EQ(vars.names(), std::vector<std::string>{"MOTAG10NAM"});
}

TEST(VarStore, UndefinedAndUnknownVariablesReadAsLogicalFalse) {
  VarStore vars;
  vars.create("MNAME");
  EXPECT_TRUE(vars.exists("MNAME"));
  // get answers logical false both for a variable without a value and for an unknown name; only
  // exists and find tell the two apart.
  EXPECT_EQ(vars.get("MNAME").type_letter(), 'L');
  EXPECT_FALSE(vars.get("MNAME").boolean());
  EXPECT_FALSE(vars.exists("NOSUCH"));
  EXPECT_FALSE(vars.find("NOSUCH").has_value());
  EXPECT_FALSE(vars.get("NOSUCH").boolean());
}

TEST(VarStore, NamesBuiltWhileRunningReadAndAssign) {
  VarStore vars;
  for (int n = 1; n <= 9; ++n) vars.create("MDIALED" + std::to_string(n), Value::number(0));
  const int entry = 5;
  EXPECT_TRUE(vars.assign("MDIALED" + std::to_string(entry), Value::number(1)));
  EXPECT_EQ(vars.get("mdialed5").num(), 1);
  EXPECT_EQ(vars.get("MDIALED4").num(), 0);
  // Assigning an unknown name creates it; a plain entry takes any type.
  EXPECT_TRUE(vars.assign("DELTIME", Value::text("12")));
  EXPECT_TRUE(vars.assign("DELTIME", Value::number(12)));
  EXPECT_EQ(vars.get("DELTIME").num(), 12);
}

TEST(VarStore, BoundVariablesReachTheirTypedMembers) {
  VarStore vars;
  // The store works on these locals themselves and keeps no copy, so they must outlive every use
  // of it through their names.
  double port = 3;
  std::string name = "x";
  Date day;
  std::optional<double> sets;
  vars.bind_number("MOPORT", port);
  vars.bind_text("MOTAG3NAM", name);
  vars.bind_date("MOTAG3D", day);
  vars.bind_optional_number("MODSETS", sets);

  EXPECT_EQ(vars.get("moport").num(), 3);
  port = 7;
  EXPECT_EQ(vars.get("MOPORT").num(), 7) << "reads come from the member";
  EXPECT_TRUE(vars.assign("MOTAG3NAM", Value::text("Doctors")));
  EXPECT_EQ(name, "Doctors");
  EXPECT_TRUE(vars.assign("MOTAG3D", Value::date(Date::from_ymd(2026, 12, 22))));
  EXPECT_EQ(day, Date::from_ymd(2026, 12, 22));

  // A member of one type refuses a value of another, and keeps its own.
  EXPECT_FALSE(vars.assign("MOPORT", Value::text("3")));
  // create without a value means logical false, which a numeric member refuses just as it refused
  // the text.
  EXPECT_FALSE(vars.create("MOPORT"));
  EXPECT_EQ(port, 7);

  // A member's own check refuses values of the right type too.
  std::string command = "ATZ";
  vars.bind_text("MODINIT", command,
                 [](const Value& v) { return v.str().find('\r') == std::string::npos; });
  EXPECT_FALSE(vars.assign("MODINIT", Value::text("ATZ\rATDT")));
  EXPECT_EQ(command, "ATZ");
  EXPECT_TRUE(vars.assign("MODINIT", Value::text("ATM1")));
  EXPECT_EQ(command, "ATM1");
  vars.release("MODINIT");
  EXPECT_EQ(command, "ATM1");
  vars.bind_text("MODINIT", command);  // rebinding replaces the check

  // An optional member exists only while it holds a value.
  EXPECT_FALSE(vars.exists("MODSETS"));
  // The names come in the order they were bound, and binding MODINIT again neither moved nor
  // doubled it. MODSETS is bound but empty, so it is left out.
  EXPECT_EQ(vars.names("MO*"),
            (std::vector<std::string>{"MOPORT", "MOTAG3NAM", "MOTAG3D", "MODINIT"}));
  // Zero is a value like any other: the member now exists, which is different from being empty.
  EXPECT_TRUE(vars.assign("MODSETS", Value::number(0)));
  EXPECT_TRUE(sets.has_value());
  EXPECT_TRUE(vars.exists("MODSETS"));
}

TEST(VarStore, ReleaseRemovesPlainEntriesAndEmptiesReleasableMembers) {
  VarStore vars;
  double port = 4;
  std::optional<double> sets = 0;
  Value mname = Value::text("SMITH");
  vars.bind_number("MOPORT", port);
  vars.bind_optional_number("MODSETS", sets);
  vars.bind_value("MNAME", mname);
  vars.create("NODAT", Value::number(1));
  vars.create("ERR", Value::number(2));

  vars.release("nodat");
  EXPECT_FALSE(vars.exists("NODAT"));
  EXPECT_TRUE(vars.exists("ERR"));

  // What happens depends on the kind of entry: ERR is removed, the optional is emptied, the number
  // stays as it is, and the bound Value falls back to logical false but is still listed.
  vars.release_all();
  EXPECT_EQ(vars.names(), (std::vector<std::string>{"MOPORT", "MNAME"}));
  EXPECT_EQ(port, 4) << "a member without a gone state keeps its value";
  EXPECT_FALSE(sets.has_value());
  EXPECT_EQ(mname.type_letter(), 'L') << "back to logical false";
  // The bindings stay: the members are reached again after a release.
  EXPECT_TRUE(vars.assign("MODSETS", Value::number(0)));
  EXPECT_TRUE(sets.has_value());
}

TEST(VarStore, MacroSubstitution) {
  VarStore vars;
  vars.create("CMD", Value::text("ATDT"));
  vars.create("NUM", Value::number(5));
  vars.create("E", Value::text(""));
  // A name starts after & with a letter and ends at the first character that cannot belong to it.
  // One dot straight after the name is swallowed, so &CMD.. gives ATDT and a single dot. Unknown
  // and numeric variables leave the text as it stands, dot included. In &&CMD. the first & is
  // plain text and the second starts the name.
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"&CMD.5551234", "ATDT5551234"},
      {"&cmd. X", "ATDT X"},
      {"&CMD", "ATDT"},
      {"&CMD,,", "ATDT,,"},
      {"&CMD..", "ATDT."},
      {"x&CMD.&CMD.y", "xATDTATDTy"},
      {"&E.rest", "rest"},
      {"&UNKNOWN. stays", "&UNKNOWN. stays"},
      {"&NUM. is numeric", "&NUM. is numeric"},
      {"& alone, && and a&", "& alone, && and a&"},
      {"&&CMD.", "&ATDT"},
      {"&1CMD", "&1CMD"},
  };
  for (const auto& c : cases) EXPECT_EQ(vars.substitute(c.text), c.result) << c.text;
}

TEST(VarStore, SaveWritesTheVariablesThatExistAndMatch) {
  test::TempDir dir;
  VarStore vars;
  double port = 3;
  vars.bind_number("MOPORT", port);
  vars.create("moDInit", Value::text("ATZ"));
  vars.create("XMO", Value::number(1));
  vars.create("NAME", Value::text("n"));
  vars.create("MoUnknown", Value::logical(true));
  // The pattern ignores case and must match from the first letter, so XMO stays out. Names reach
  // the file in capitals whatever case they were created in.
  ASSERT_TRUE(vars.save(dir.path(), "SET.MEM", "mo*"));
  EXPECT_EQ(names_in_file(dir, "SET.MEM"),
            (std::vector<std::string>{"MOPORT", "MODINIT", "MOUNKNOWN"}));
  ASSERT_TRUE(vars.save(dir.path(), "PORT.MEM", "MOPORT*"));
  EXPECT_EQ(names_in_file(dir, "PORT.MEM"), std::vector<std::string>{"MOPORT"});
  // A pattern that fits nothing still succeeds and writes a file that holds just the end mark.
  ASSERT_TRUE(vars.save(dir.path(), "NONE.MEM", "ZZ*"));
  EXPECT_EQ(dir.read("NONE.MEM"), "\x1A");
}

TEST(VarStore, RestoreAddsToTheVariablesThatExist) {
  test::TempDir dir;
  ASSERT_TRUE(write_mem_file(dir.path(), "IN.MEM",
                             {{"MOPORT", Value::number(5)},
                              {"MONEW", Value::text("kept")},
                              {"OTHER", Value::logical(true)}}));
  VarStore vars;
  double port = 3;
  vars.bind_number("MOPORT", port);
  vars.create("KEEP", Value::text("mine"));
  vars.create("MOSTAY", Value::number(9));

  // The file was written as IN.MEM, so the lookup of file names ignores case too. Variables that
  // the file does not mention keep their values.
  ASSERT_TRUE(vars.restore(dir.path(), "in.mem", "MO*"));
  EXPECT_EQ(port, 5);
  EXPECT_EQ(vars.get("KEEP").str(), "mine");
  EXPECT_EQ(vars.get("MOSTAY").num(), 9);
  EXPECT_FALSE(vars.exists("OTHER")) << "names outside the pattern are not created";

  // A name the program does not know is kept and saved again.
  ASSERT_TRUE(vars.save(dir.path(), "OUT.MEM", "MO*"));
  // Restored names that are new go behind the existing ones: MONEW follows MOSTAY although it was
  // second in the file.
  EXPECT_EQ(names_in_file(dir, "OUT.MEM"),
            (std::vector<std::string>{"MOPORT", "MOSTAY", "MONEW"}));

  ASSERT_TRUE(vars.restore(dir.path(), "IN.MEM"));
  EXPECT_TRUE(vars.exists("OTHER")) << "without a pattern everything is restored";
}

TEST(VarStore, RestoreOfADamagedFileOrAWrongTypeChangesNothing) {
  test::TempDir dir;
  // A good variable first, then an unknown type: the good one must not appear.
  std::string bytes;
  ASSERT_TRUE(encode_mem({{"MOFIRST", Value::number(1)}}, bytes));
  // The end mark comes off so that the bad variable follows the good one directly; otherwise
  // reading could stop before it.
  bytes.pop_back();
  std::string bad(11, '\0');
  bad[0] = 'X';
  bad += static_cast<char>(0xC5) + std::string(20, '\0') + "\x01\x1A";
  dir.write("DAMAGED.MEM", bytes + bad);
  // MONEW would fit and comes first, but MOPORT holds text for a numeric member. The whole file
  // has to be checked before anything is assigned, or MONEW would be left behind.
  ASSERT_TRUE(write_mem_file(dir.path(), "WRONG.MEM",
                             {{"MONEW", Value::number(1)}, {"MOPORT", Value::text("3")}}));

  VarStore vars;
  double port = 4;
  vars.bind_number("MOPORT", port);
  for (const char* file : {"DAMAGED.MEM", "WRONG.MEM"}) {
    const DbStatus st = vars.restore(dir.path(), file, "*");
    EXPECT_EQ(st.code, DbCode::Damaged) << file;
    EXPECT_EQ(vars.names(), std::vector<std::string>{"MOPORT"}) << file;
    EXPECT_EQ(port, 4) << file;
  }
  // The message has to name the variable and both types, since the code is the same as for an
  // unreadable file.
  const DbStatus st = vars.restore(dir.path(), "WRONG.MEM", "*");
  EXPECT_NE(st.message.find("MOPORT is character, not numeric"), std::string::npos) << st.message;
  EXPECT_EQ(vars.restore(dir.path(), "ABSENT.MEM").code, DbCode::NotFound);
}

}  // namespace
}  // namespace zp
