/*
 * Checks the codec that turns named variables into a memory-file image and back, and the functions
 * that store such an image in a directory. One fixture serves both directions: a hand-written byte
 * image and the variable list it stands for, so encoder and decoder are each held to fixed bytes
 * and not merely to each other. Further cases feed broken images and unstorable variables, then
 * look at what the output argument holds afterwards. The file cases reuse the fixture to show that
 * a failed write leaves the earlier contents and that names match in either case.
 */
#include "runtime/xbase/mem_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace zp {
namespace {

// Bytes from a text of hex pairs separated by blanks.
std::string hex(std::string_view text) {
  // Blanks are skipped one at a time, so the wider gaps that set off the header fields in the
  // fixture do no harm. Digits must come in unbroken pairs: "0A 02" gives the two bytes 10 and 2.
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return out;
}

// The file of the byte fixture: one variable of each kind, written by hand
// from the published layout (header: name NUL-padded to 11, type, 4 zeros,
// length, decimals or high length byte, 14 zeros).
std::string fixture_bytes() {
  const std::string zeros14 = "00 00 00 00 00 00 00 00 00 00 00 00 00 00";
  std::string b;
  // AT = "AT": length 3 counts the NUL.
  b += hex("41 54 00 00 00 00 00 00 00 00 00  C3  00 00 00 00  03 00 " + zeros14);
  // With its 32-byte header this record takes 35 bytes, an offset the damaged-image cases use to
  // cut into the second header.
  b += hex("41 54 00");
  // PRICE = 12.5 with 2 decimals.
  b += hex("50 52 49 43 45 00 00 00 00 00 00  CE  00 00 00 00  0A 02 " + zeros14);
  // 12.5 as a little-endian 8-byte double. The 0A in the header is the display width of 10, not
  // the size of this data.
  b += hex("00 00 00 00 00 00 29 40");
  // Y2K = 2000-01-01, Julian day 2,451,545.
  b += hex("59 32 4B 00 00 00 00 00 00 00 00  C4  00 00 00 00  08 00 " + zeros14);
  // A date is stored as a double too, holding the Julian day number.
  b += hex("00 00 00 80 2C B4 42 41");
  // NODATE = the empty date.
  b += hex("4E 4F 44 41 54 45 00 00 00 00 00  C4  00 00 00 00  08 00 " + zeros14);
  b += hex("00 00 00 00 00 00 00 00");
  // FLAG = true.
  b += hex("46 4C 41 47 00 00 00 00 00 00 00  CC  00 00 00 00  01 00 " + zeros14);
  b += hex("01");
  // LONGTEXT10 = 300 characters: length 301 = 0x012D, high byte in byte 17.
  b += hex("4C 4F 4E 47 54 45 58 54 31 30 00  C3  00 00 00 00  2D 01 " + zeros14);
  // The NUL is appended through a counted string, because a plain "\0" literal would add nothing.
  // It brings the data to the 301 bytes the header gives.
  b += std::string(300, 'x') + std::string(1, '\0');
  b += hex("1A");
  return b;
}

std::vector<MemVar> fixture_vars() {
  // The first two names are not in capitals while the fixture bytes are, so the encoder has to
  // raise them.
  return {{"at", Value::text("AT")},
          {"Price", Value::number(12.5, 2)},
          {"Y2K", Value::date(Date::from_ymd(2000, 1, 1))},
          {"NODATE", Value::date(Date{})},
          {"FLAG", Value::logical(true)},
          {"LONGTEXT10", Value::text(std::string(300, 'x'))}};
}

TEST(MemCodec, WritesThePublishedLayoutByteForByte) {
  std::string bytes;
  ASSERT_TRUE(encode_mem(fixture_vars(), bytes));
  EXPECT_EQ(bytes, fixture_bytes());
}

TEST(MemCodec, ReadsTheFixtureWithTypesNamesAndDecimals) {
  std::vector<MemVar> vars;
  ASSERT_TRUE(decode_mem(fixture_bytes(), vars));
  ASSERT_EQ(vars.size(), 6u);
  EXPECT_EQ(vars[0].name, "AT");
  EXPECT_EQ(vars[0].value, Value::text("AT"));
  EXPECT_EQ(vars[1].name, "PRICE");
  EXPECT_EQ(vars[1].value.num(), 12.5);
  EXPECT_EQ(vars[1].value.decimals(), 2);
  EXPECT_EQ(vars[2].value.dat().jdn, 2451545);
  EXPECT_TRUE(vars[3].value.is_date());
  EXPECT_TRUE(vars[3].value.dat().empty());
  EXPECT_TRUE(vars[4].value.boolean());
  EXPECT_EQ(vars[5].value.str(), std::string(300, 'x'));
}

TEST(MemCodec, RoundTripKeepsEveryValueExactly) {
  const std::vector<MemVar> vars = {
      {"BLANKS", Value::text("1234567       ")},  // trailing blanks stay
      {"EMPTY", Value::text("")},
      {"BYTES", Value::text(std::string("a\x01\xFF", 3))},
      {"NEG", Value::number(-0.125, 3)},
      {"WHOLE", Value::number(1000)},
      {"FALSE_", Value::logical(false)},
      {"UNDEF", Value{}},  // an undefined variable is saved as logical false
      {"MAXTEXT", Value::text(std::string(mem::kMaxTextLength, 'z'))},
      {"EPOCH", Value::date(Date::from_ymd(1970, 1, 1))},
  };
  // Exact comparison is fair here even for the fraction, since -0.125 is a power of two and a
  // double holds it without rounding.
  std::string bytes;
  ASSERT_TRUE(encode_mem(vars, bytes));
  std::vector<MemVar> back;
  ASSERT_TRUE(decode_mem(bytes, back));
  ASSERT_EQ(back.size(), vars.size());
  for (std::size_t i = 0; i < vars.size(); ++i) {
    EXPECT_EQ(back[i].name, vars[i].name);
    EXPECT_EQ(back[i].value, vars[i].value) << vars[i].name;
    EXPECT_EQ(back[i].value.decimals(), vars[i].value.decimals()) << vars[i].name;
  }
  EXPECT_EQ(back[6].value.type_letter(), 'L');
  EXPECT_EQ(back[8].value.dat().jdn, 2440588);
}

TEST(MemCodec, StopsAtTheEndMarkAndAcceptsAFileWithoutIt) {
  std::string bytes = fixture_bytes();
  std::vector<MemVar> vars;
  ASSERT_TRUE(decode_mem(bytes + "garbage after the end", vars));
  EXPECT_EQ(vars.size(), 6u);
  bytes.pop_back();  // no 0x1A
  // The vector still holds six entries from the decode before; a count of six again shows that
  // decoding replaces the contents and does not append.
  ASSERT_TRUE(decode_mem(bytes, vars));
  EXPECT_EQ(vars.size(), 6u);
  // An empty image is a valid file without variables, not a damaged one.
  ASSERT_TRUE(decode_mem("", vars));
  EXPECT_TRUE(vars.empty());
}

TEST(MemCodec, DamagedImagesGiveAnErrorAndNoVariables) {
  const std::string good = fixture_bytes();
  const std::string zeros14(14, '\0');
  // Builds a 32-byte header with free choice of type and length bytes. The name is padded with
  // NULs to 11, so an empty name becomes eleven NULs.
  auto header = [&](std::string_view name, std::uint8_t type, std::uint8_t len, std::uint8_t dec) {
    std::string h(name);
    h.resize(11, '\0');
    return h + static_cast<char>(type) + std::string(4, '\0') + static_cast<char>(len) +
           static_cast<char>(dec) + zeros14;
  };
  // Where the fault is not a missing tail, the data is complete and mostly ends with 0x1A, so that
  // the named fault is what the decoder meets. The date that is no day is minus infinity; the last
  // case asks for 11 decimals in a width of 10.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"header cut short", good.substr(0, 20)},
      {"second header cut short", good.substr(0, 35 + 10)},
      {"text cut short", header("T", 0xC3, 10, 0) + "abc"},
      {"number cut short", header("N", 0xCE, 10, 0) + std::string(5, '\0')},
      {"date cut short", header("D", 0xC4, 8, 0) + std::string(7, '\0')},
      {"logical cut short", header("L", 0xCC, 1, 0)},
      {"unknown type 0xC5", header("X", 0xC5, 1, 0) + "\x01\x1A"},
      {"type without its high bit", header("X", 'C', 2, 0) + std::string("a\0\x1A", 3)},
      {"length past the end", header("T", 0xC3, 0xFF, 0xFF) + "short\x1A"},
      {"control character in a name", header("M\x01X", 0xCC, 1, 0) + "\x01\x1A"},
      {"empty name", header("", 0xCC, 1, 0) + "\x01\x1A"},
      {"date that is no day", header("D", 0xC4, 8, 0) + hex("00 00 00 00 00 00 F0 FF") + "\x1A"},
      {"number that is NaN", header("N", 0xCE, 10, 0) + hex("00 00 00 00 00 00 F8 7F") + "\x1A"},
      {"decimals past the width", header("N", 0xCE, 10, 11) + std::string(8, '\0') + "\x1A"},
  };
  for (const auto& c : cases) {
    // The sentinel must survive: a failed decode may not clear the caller's list or leave part of
    // a result in it.
    std::vector<MemVar> out = {{"SENTINEL", Value::logical(true)}};
    const DbStatus st = decode_mem(c.bytes, out);
    EXPECT_EQ(st.code, DbCode::Damaged) << c.what;
    EXPECT_FALSE(st.message.empty()) << c.what;
    ASSERT_EQ(out.size(), 1u) << c.what;
    EXPECT_EQ(out[0].name, "SENTINEL") << c.what;
  }
}

TEST(MemCodec, RefusesWhatTheLayoutCannotHold) {
  std::string bytes = "old";
  EXPECT_EQ(encode_mem({{"TOOLONG", Value::text(std::string(mem::kMaxTextLength + 1, 'a'))}}, bytes)
                .code,
            DbCode::BadArgument);
  // Unlike a failed decode, a failed encode empties its output, so the old bytes cannot be taken
  // for a result.
  EXPECT_TRUE(bytes.empty());
  // The 11-byte name field includes a NUL, which leaves 10 characters. LONGTEXT10 in the fixture
  // just fits; this name is one too long.
  EXPECT_EQ(encode_mem({{"ELEVENCHARS", Value::logical(true)}}, bytes).code,
            DbCode::BadArgument);
  EXPECT_EQ(encode_mem({{"1ST", Value::logical(true)}}, bytes).code, DbCode::BadArgument);
}

TEST(MemFiles, WriteThenReadFindsTheFileWithoutRegardToCase) {
  test::TempDir dir;
  ASSERT_TRUE(write_mem_file(dir.path(), "zulmodem.dat", fixture_vars()));
  EXPECT_EQ(dir.read("zulmodem.dat"), fixture_bytes());
  std::vector<MemVar> vars;
  ASSERT_TRUE(read_mem_file(dir.path(), "ZULMODEM.DAT", vars));
  EXPECT_EQ(vars.size(), 6u);

  // Saving under the other spelling replaces that file; no second one appears.
  ASSERT_TRUE(write_mem_file(dir.path(), "ZULMODEM.DAT", {{"ONE", Value::number(1)}}));
  std::size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    ++files;
    // The spelling already on disk wins over the one given to the second write.
    EXPECT_EQ(e.path().filename(), "zulmodem.dat");
  }
  EXPECT_EQ(files, 1u) << "no temporary file or second spelling is left behind";
  ASSERT_TRUE(read_mem_file(dir.path(), "Zulmodem.Dat", vars));
  ASSERT_EQ(vars.size(), 1u);
  EXPECT_EQ(vars[0].name, "ONE");
}

TEST(MemFiles, FailuresAreReportedAndLeaveTheOldFile) {
  test::TempDir dir;
  std::vector<MemVar> vars = {{"KEEP", Value::logical(true)}};
  EXPECT_EQ(read_mem_file(dir.path(), "NONE.MEM", vars).code, DbCode::NotFound);
  EXPECT_EQ(vars.size(), 1u);

  ASSERT_TRUE(write_mem_file(dir.path(), "A.MEM", fixture_vars()));
  // 70,000 characters exceed what the two length bytes can express (65,535), so the write fails on
  // its contents, and the earlier file must remain byte for byte.
  const DbStatus st =
      write_mem_file(dir.path(), "A.MEM", {{"BIG", Value::text(std::string(70000, 'a'))}});
  EXPECT_FALSE(st);
  EXPECT_NE(st.message.find("A.MEM"), std::string::npos) << st.message;
  EXPECT_EQ(dir.read("A.MEM"), fixture_bytes());

  EXPECT_EQ(write_mem_file(dir / "missing", "A.MEM", fixture_vars()).code, DbCode::IoError);

  // 40 bytes hold the whole first variable (35) and 5 bytes of the next header. The readable
  // variable must not reach the caller either.
  dir.write("BAD.MEM", fixture_bytes().substr(0, 40));
  const DbStatus bad = read_mem_file(dir.path(), "bad.mem", vars);
  EXPECT_EQ(bad.code, DbCode::Damaged);
  // The message carries the name as the caller spelled it, not as it stands on disk.
  EXPECT_NE(bad.message.find("bad.mem is damaged"), std::string::npos) << bad.message;
  EXPECT_EQ(vars.size(), 1u);
}

}  // namespace
}  // namespace zp
