// The file functions on real files in a scoped temporary directory.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

using test::FileSizeLimit;
using test::TempDir;

// Every entry of the directory, hidden ones included, sorted.
std::vector<std::string> entries(const TempDir& dir) {
  // directory_iterator promises no order, hence the sort. Hidden names are kept so that a
  // temporary file left behind shows up in the comparison.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Makes bytes of all 256 values, line ends and zeros included. The factor 7 is odd, so 256 steps
// meet each value once, and i / 256 shifts each further block by one: byte 1 is 7, byte 257 is
// 1800 & 0xFF = 8. The pattern repeats after 65536 bytes.
std::string all_bytes(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return s;
}

TEST(Resolve, FindsNamesWithoutRegardToCaseAndAnExactSpellingWins) {
  TempDir dir;
  dir.write("ZULMODEM.DAT", "m");
  // hm.dat and HM.DAT have to exist side by side, so this test needs a file system that tells
  // upper from lower case.
  dir.write("hm.dat", "lower");
  dir.write("HM.DAT", "upper");
  std::filesystem::create_directory(dir / "SUB");
  dir.write("SUB/FILE.TXT", "f");
  struct Case {
    std::string asked, found;
  } cases[] = {
      {"zulmodem.dat", "ZULMODEM.DAT"},
      {"ZulModem.Dat", "ZULMODEM.DAT"},
      {"ZULMODEM.DAT", "ZULMODEM.DAT"},
      {"hm.dat", "hm.dat"},
      {"HM.DAT", "HM.DAT"},
      {"Hm.Dat", "Hm.Dat"},  // two candidates and no exact one: as given
      {"NEW.TXT", "NEW.TXT"},
      {"SUB/file.txt", "SUB/FILE.TXT"},
      {"sub/file.txt", "SUB/FILE.TXT"},
      {"sub/NEW.TXT", "SUB/NEW.TXT"},
      {"none/file.txt", "none/file.txt"},
  };
  // Directories are matched like file names: sub/NEW.TXT becomes SUB/NEW.TXT even though the file
  // is new. Where a directory is not found, the path stays as asked.
  for (const auto& c : cases)
    EXPECT_EQ(resolve(dir.path(), c.asked), dir / c.found) << c.asked;
  EXPECT_EQ(resolve_path(dir / "zulmodem.dat"), dir / "ZULMODEM.DAT");
}

TEST(Resolve, EveryFileFunctionGoesThroughIt) {
  TempDir dir;
  dir.write("ZULMODEM.DAT", "old");
  EXPECT_TRUE(file_exists(dir / "zulmodem.dat"));
  std::string text;
  ASSERT_TRUE(read_file(dir / "zulmodem.dat", text));
  EXPECT_EQ(text, "old");
  // Written under yet another spelling, the text has to land in the existing file; a second file
  // beside it would show in entries().
  ASSERT_TRUE(write_file(dir / "Zulmodem.dat", "new"));
  EXPECT_EQ(entries(dir), std::vector<std::string>{"ZULMODEM.DAT"});
  EXPECT_EQ(dir.read("ZULMODEM.DAT"), "new");
  ASSERT_TRUE(copy_file(dir / "zulmodem.dat", dir / "copy.dat"));
  ASSERT_TRUE(delete_file(dir / "zulMODEM.dat"));
  EXPECT_EQ(entries(dir), std::vector<std::string>{"copy.dat"});
}

TEST(DosMatch, MatchesNameAndExtensionWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.TXT", "DEVE21.TXT", true},   {"*.TXT", "memory.txt", true},
      {"*.TXT", "MEMORY.TX", false},   {"*.TXT", "TXT", false},
      {"*.DLM", "export.dlm", true},   {"*.*", "ZULPAGER", true},
      {"*.*", "a.b.c", true},          {"ZUL*.*", "ZULPAGER.NGA", true},
      {"ZUL*.*", "zul00002.000", true}, {"ZUL*.*", "PAGER.ZUL", false},
      {"A?.DLM", "AB.DLM", true},      {"A?.DLM", "ABC.DLM", false},
      {"*", "anything.at.all", true},  {"LABELS*.DBF", "LABELS1.DBF", true},
      {"*.NGA", "ZULPAGER.NGAX", false},
  };
  // *.* also takes a name without a dot, and * one with several. A bare TXT has no extension and
  // so fails *.TXT. ? stands for one character, so A?.DLM refuses ABC.DLM, and the extension has
  // to fit to its end: NGAX is not NGA.
  for (const auto& c : cases) EXPECT_EQ(dos_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(ListFiles, SortedWithoutRegardToCaseAndOnlyPlainVisibleFiles) {
  TempDir dir;
  for (const char* name : {"b.txt", "A.TXT", "c.TXT", "Z.DLM", ".hidden.txt", "notes"}) dir.write(name, "x");
  // A directory whose name fits the pattern, which the list must leave out.
  std::filesystem::create_directory(dir / "DIR.TXT");
  // Plain byte order would put A.TXT and then Z.DLM ahead of b.txt; the expected lists ignore
  // case.
  EXPECT_EQ(list_files(dir.path(), "*.txt"), (std::vector<std::string>{"A.TXT", "b.txt", "c.TXT"}));
  EXPECT_EQ(list_files(dir.path(), "*.*"),
            (std::vector<std::string>{"A.TXT", "b.txt", "c.TXT", "notes", "Z.DLM"}));
  EXPECT_TRUE(list_files(dir / "missing", "*.*").empty());
}

TEST(ReadFile, GivesAnErrorNamingTheFileAndLeavesNothingBehind) {
  TempDir dir;
  dir.write("BIG.TXT", std::string(100, 'x'));
  std::filesystem::create_directory(dir / "FOLDER");
  // Old content in the caller's string has to be gone after a failure, so that it cannot be taken
  // for the file's text.
  std::string out = "stale";
  for (const auto& [path, limit] : std::vector<std::pair<std::string, std::size_t>>{
           {dir / "MISSING.TXT", kDefaultReadLimit}, {dir / "FOLDER", kDefaultReadLimit},
           {dir / "BIG.TXT", 99}}) {
    const FileResult r = read_file(path, out, limit);
    EXPECT_FALSE(r.ok) << path;
    EXPECT_NE(r.message.find(path), std::string::npos) << r.message;
    EXPECT_TRUE(out.empty()) << path;
  }
  // The limit is inclusive: 100 bytes pass a limit of 100 and fail one of 99.
  ASSERT_TRUE(read_file(dir / "BIG.TXT", out, 100));
  EXPECT_EQ(out.size(), 100u);
}

TEST(WriteFile, WritesExactBytesAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string bytes = all_bytes(300000);
  ASSERT_TRUE(write_file(dir / "DATA.BIN", bytes));
  EXPECT_EQ(dir.read("DATA.BIN"), bytes);
  // The second text is far shorter than the first 300000 bytes, so a remainder of the old content
  // would show.
  ASSERT_TRUE(write_file(dir / "DATA.BIN", "short\r\n\x1A"));
  EXPECT_EQ(dir.read("DATA.BIN"), "short\r\n\x1A");
  EXPECT_EQ(entries(dir), std::vector<std::string>{"DATA.BIN"});
}

TEST(WriteFile, ReplacesTheFileBehindALink) {
  TempDir dir;
  dir.write("REAL.DAT", "old");
  // A rename onto the link's own name would turn the link into a plain file, so the write has to
  // go to the file the link points to.
  std::filesystem::create_symlink("REAL.DAT", dir / "LINK.DAT");
  ASSERT_TRUE(write_file(dir / "link.dat", "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "LINK.DAT"));
  EXPECT_EQ(dir.read("REAL.DAT"), "new");
}

TEST(WriteFile, AFailedWriteLeavesTheOldFileUntouched) {
  TempDir dir;
  dir.write("ZULMODEM.DAT", "old settings");
  {
    // Lets a file grow to 4 bytes at most, so that the write stops partway. The limit ends with
    // this block.
    FileSizeLimit limit(4);
    const FileResult r = write_file(dir / "ZULMODEM.DAT", std::string(1000, 'n'));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("ZULMODEM.DAT"), std::string::npos) << r.message;
    // Copying a file onto itself fails here too, and must not have emptied it first.
    EXPECT_FALSE(copy_file(dir / "ZULMODEM.DAT", dir / "ZULMODEM.DAT").ok);
  }
  EXPECT_EQ(dir.read("ZULMODEM.DAT"), "old settings");
  EXPECT_EQ(entries(dir), std::vector<std::string>{"ZULMODEM.DAT"});
}

TEST(WriteFile, FailsCleanlyWhenTheDirectoryCannotHoldFiles) {
  TempDir dir;
  dir.write("PLAIN", "x");
  std::filesystem::create_directory(dir / "FOLDER");
  // PLAIN is a file, so no path can lead through it; FOLDER below is a directory, which a file
  // must not replace.
  EXPECT_FALSE(write_file(dir / "PLAIN/NEW.DAT", "data").ok);
  EXPECT_FALSE(write_file(dir / "FOLDER", "data").ok);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "FOLDER"));
  EXPECT_EQ(dir.read("PLAIN"), "x");
}

// The bytes `size` long cut into pieces of `piece` bytes (the last shorter).
std::vector<std::string> pieces_of(const std::string& bytes, std::size_t piece) {
  // No bytes give no pieces, so the case "nothing" reaches commit() without a single write().
  std::vector<std::string> out;
  for (std::size_t at = 0; at < bytes.size(); at += piece) out.push_back(bytes.substr(at, piece));
  return out;
}

TEST(FileWriter, PiecesOfEverySizeGoInAtCommitOnly) {
  // The cases lie around the buffer's size: pieces that fit in it, fill it exactly or exceed it.
  // Odd totals such as 3 * kBuf + 11 leave a last buffer that is not full.
  constexpr std::size_t kBuf = FileWriter::kBufferSize;
  const struct {
    const char* what;
    std::size_t size, piece;
  } cases[] = {
      {"nothing", 0, 1},
      {"small pieces within the buffer", 1000, 7},
      {"small pieces over several buffers", 3 * kBuf + 11, 4099},
      {"pieces just below the buffer", 2 * kBuf + 5, kBuf - 1},
      {"pieces of the buffer's size", 2 * kBuf, kBuf},
      {"one piece larger than the buffer", 2 * kBuf + 3, 2 * kBuf + 3},
      {"past the steps at which the disk is told to start", 2 * BackgroundWriteback::kStep + 5, kBuf + 3},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("OUT.DLM", "old");
    const std::string bytes = all_bytes(c.size);
    FileWriter out;
    ASSERT_TRUE(out.open(dir / "out.dlm")) << c.what;
    // The result of a single write() is not looked at; status() is asked once after the last piece
    // and covers them all.
    for (const std::string& p : pieces_of(bytes, c.piece)) out.write(p);
    EXPECT_TRUE(out.status()) << c.what;
    EXPECT_EQ(dir.read("OUT.DLM"), "old") << c.what << ": the old file stays until the commit";
    // Two entries are the old file and the temporary one. commit() puts the second in the place of
    // the first, and although open() was given out.dlm, the name stays OUT.DLM.
    EXPECT_EQ(entries(dir).size(), 2u) << c.what << ": the temporary file beside it";
    ASSERT_TRUE(out.commit()) << c.what;
    EXPECT_EQ(dir.read("OUT.DLM"), bytes) << c.what;
    EXPECT_EQ(entries(dir), std::vector<std::string>{"OUT.DLM"}) << c.what;
  }
}

TEST(FileWriter, AFailureAnywhereLeavesTheOldFileWhole) {
  constexpr std::size_t kBuf = FileWriter::kBufferSize;
  // limit is the size beyond which the temporary file cannot grow, and it picks the place of the
  // failure. kBuf + 100 lets the first buffer through and stops the second. With a limit of 10,
  // the 100 bytes still fit in the buffer, so nothing fails until commit() sends them.
  const struct {
    const char* what;
    rlim_t limit;
    std::size_t size, piece;
  } cases[] = {
      {"in the first buffer sent", 1000, 2 * kBuf, 4096},
      {"in a later buffer", kBuf + 100, 3 * kBuf, 4096},
      {"in a piece larger than the buffer", kBuf / 2, 2 * kBuf, 2 * kBuf},
      {"at the commit", 10, 100, 10},
      {"after the disk was told to start", BackgroundWriteback::kStep + kBuf, 2 * BackgroundWriteback::kStep, kBuf},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("OUT.DLM", "old text");
    FileWriter out;
    FileResult committed;
    {
      FileSizeLimit limit(c.limit);
      ASSERT_TRUE(out.open(dir / "OUT.DLM")) << c.what;
      // Writing goes on after the failure, as a caller would do that does not check each piece;
      // commit() still has to report it.
      for (const std::string& p : pieces_of(all_bytes(c.size), c.piece)) out.write(p);
      committed = out.commit();
    }
    EXPECT_FALSE(committed.ok) << c.what;
    // / binds tighter than +, so this is the text followed by the full path.
    EXPECT_NE(committed.message.find("Cannot write " + dir / "OUT.DLM"), std::string::npos)
        << c.what << ": " << committed.message;
    EXPECT_EQ(out.status().message, committed.message) << c.what;
    EXPECT_EQ(dir.read("OUT.DLM"), "old text") << c.what;
    // out still exists at this point, so the failed commit() itself has to remove the temporary
    // file and cannot leave that to the destructor.
    EXPECT_EQ(entries(dir), std::vector<std::string>{"OUT.DLM"}) << c.what;
  }
}

TEST(FileWriter, OneNotCommittedLeavesNothingBehind) {
  TempDir dir;
  dir.write("OUT.DLM", "old");
  {
    // Neither commit() nor abandon() is called in these two blocks; the destructor has to remove
    // the temporary file.
    FileWriter out;
    ASSERT_TRUE(out.open(dir / "OUT.DLM"));
    out.write(all_bytes(FileWriter::kBufferSize + 10));  // partly in the file already
  }
  {
    FileWriter out;
    ASSERT_TRUE(out.open(dir / "OUT.DLM"));
    out.write(all_bytes(BackgroundWriteback::kStep + FileWriter::kBufferSize));  // the disk told to start on it
  }
  FileWriter dropped;
  ASSERT_TRUE(dropped.open(dir / "NEW.DLM"));
  dropped.write("x");
  dropped.abandon();
  // After abandon() there is nothing left to commit. dropped is still alive when the entries are
  // checked below, so abandon() has to remove its file at once.
  EXPECT_FALSE(dropped.commit());
  EXPECT_EQ(dir.read("OUT.DLM"), "old");
  EXPECT_EQ(entries(dir), std::vector<std::string>{"OUT.DLM"});
  std::filesystem::create_directory(dir / "FOLDER");
  FileWriter refused;
  // A target that cannot be written is refused at open(), before a caller produces any data.
  const FileResult r = refused.open(dir / "FOLDER");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("FOLDER"), std::string::npos) << r.message;
  EXPECT_FALSE(refused.open(dir / "MISSING/NEW.DLM").ok);
}

// Every line of the file and whether the last one ran to the end of the
// file without a line end.
struct ReadLines {
  std::vector<std::string> lines;
  bool last_unended = false;
};

ReadLines read_lines(LineReader& in) {
  ReadLines got;
  // A view does not own its text, so each line is copied before next() is called again.
  // last_line_unended() speaks of the line just read, and the answer for the final line is the one
  // that remains; an empty file leaves it false.
  std::string_view line;
  while (in.next(line)) {
    got.lines.emplace_back(line);
    got.last_unended = in.last_line_unended();
  }
  return got;
}

TEST(LineReader, LinesOfEveryShapeAndAcrossBlocks) {
  constexpr std::size_t kBlock = LineReader::kBlockSize;
  using L = std::vector<std::string>;
  // One byte short of a block, to place line ends exactly. x + "\r\n" has the CR as the block's
  // last byte and the LF as the first of the next; x + "\n" ends the block with the LF. In the
  // case with x.substr(1), kBlock - 2 bytes and two CRs fill the block: the first CR belongs to
  // the line, the second to the line end that follows.
  const std::string x(kBlock - 1, 'x');
  const std::string long_line = all_bytes(3 * kBlock + 5);
  // The test bytes contain CR and LF, which would split the long line; with dots in their place it
  // stays one line over more than three blocks.
  std::string without_feeds = long_line;
  for (char& c : without_feeds)
    if (c == '\n' || c == '\r') c = '.';
  const struct {
    const char* what;
    std::string text;
    L lines;
    bool last_unended;
  } cases[] = {
      {"empty file", "", {}, false},
      {"no final line end", "A,B", {"A,B"}, true},
      {"LF", "A\nB\n", {"A", "B"}, false},
      {"CR LF", "A\r\nB\r\n", {"A", "B"}, false},
      {"empty lines", "\r\n\nA\r\n\r\n", {"", "", "A", ""}, false},
      {"a carriage return inside stays", "A\rB\n", {"A\rB"}, false},
      {"a carriage return at the very end stays", "A\r\nB\r", {"A", "B\r"}, true},
      {"CR LF across the block end", x + "\r\nNEXT", {x, "NEXT"}, true},
      {"LF first in the next block", x + "y\nNEXT\n", {x + "y", "NEXT"}, false},
      {"line end of the block's last byte", x + "\nNEXT", {x, "NEXT"}, true},
      {"CR as the block's last byte", x.substr(1) + "\r\r\n", {x.substr(1) + "\r"}, false},
      {"a line over several blocks", "A\r\n" + without_feeds + "\r\nB", {"A", without_feeds, "B"}, true},
      {"a block of lines", [] {
         std::string t;
         for (int i = 0; i < 50000; ++i) t += "LINE " + std::to_string(i) + "\r\n";
         return t;
       }(),
       [] {
         L l;
         for (int i = 0; i < 50000; ++i) l.push_back("LINE " + std::to_string(i));
         return l;
       }(),
       false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("IN.TXT", c.text);
    LineReader in;
    ASSERT_TRUE(in.open(dir / "in.txt")) << c.what;
    ReadLines got = read_lines(in);
    EXPECT_TRUE(in.status()) << c.what;
    EXPECT_EQ(got.lines, c.lines) << c.what;
    EXPECT_EQ(got.last_unended, c.last_unended) << c.what;
    // The reader stands at the end of the file here, and rewind() has to bring it back to give the
    // same lines again.
    ASSERT_TRUE(in.rewind()) << c.what;
    EXPECT_EQ(read_lines(in).lines, c.lines) << c.what << ": read again";
  }
}

TEST(LineReader, RefusesWhatReadFileRefusesAndOverlongLines) {
  TempDir dir;
  std::filesystem::create_directory(dir / "FOLDER");
  for (const char* name : {"MISSING.TXT", "FOLDER"}) {
    LineReader in;
    const FileResult r = in.open(dir / name);
    EXPECT_FALSE(r.ok) << name;
    EXPECT_NE(r.message.find(dir / name), std::string::npos) << r.message;
    std::string_view line;
    // A reader that could not be opened gives no line, so a loop over next() ends at once.
    EXPECT_FALSE(in.next(line)) << name;
  }
  // The limit counts the line without its end: 123456 has 6 bytes and passes, 1234567 has 7 and
  // stops the reading, so X is never reached. The last case has no line end at all and must be
  // refused too, not collected without bound.
  const struct {
    std::string text;
    std::size_t limit;
    std::vector<std::string> lines;  // before the failure, if any
    bool ok;
  } cases[] = {
      {"12345\n123456\nX", 6, {"12345", "123456", "X"}, true},
      {"12345\n1234567\nX", 6, {"12345"}, false},
      {"AB\n" + std::string(3 * LineReader::kBlockSize, 'L'), LineReader::kBlockSize, {"AB"}, false},
  };
  for (const auto& c : cases) {
    dir.write("IN.TXT", c.text);
    LineReader in;
    ASSERT_TRUE(in.open(dir / "IN.TXT", c.limit));
    EXPECT_EQ(read_lines(in).lines, c.lines) << c.limit;
    // next() returns false both at the end of the file and on a failure; status() tells the two
    // apart.
    EXPECT_EQ(in.status().ok, c.ok) << c.limit;
    if (!c.ok) {
      EXPECT_NE(in.status().message.find("IN.TXT has a line longer than"), std::string::npos)
          << in.status().message;
    }
  }
}

TEST(CopyFile, RoundTripKeepsBytesAndModeAndReplacesTheTarget) {
  TempDir dir;
  const std::string bytes = all_bytes(200000);
  dir.write("ZULPAGER.NGA", bytes);
  ::chmod((dir / "ZULPAGER.NGA").c_str(), 0750);
  dir.write("PAG2BKUP.FIL", "older backup");
  // The second copy is made from the first, so bytes and mode have to survive both steps.
  // PAG2BKUP.FIL existed before and has to take on the source's mode of 0750.
  ASSERT_TRUE(copy_file(dir / "ZULPAGER.NGA", dir / "PAG2BKUP.FIL"));
  ASSERT_TRUE(copy_file(dir / "PAG2BKUP.FIL", dir / "BACK.NGA"));
  EXPECT_EQ(dir.read("BACK.NGA"), bytes);
  struct stat st;
  ASSERT_EQ(::stat((dir / "BACK.NGA").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"BACK.NGA", "PAG2BKUP.FIL", "ZULPAGER.NGA"}));

  // The source is missing, so the existing target must stay as it is.
  const FileResult missing = copy_file(dir / "NONE.NGA", dir / "BACK.NGA");
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.message.empty());
  EXPECT_EQ(dir.read("BACK.NGA"), bytes);
}

TEST(MoveOver, ReplacesTheTargetAndKeepsAnOpenHoldOnTheMovedFile) {
  TempDir dir;
  dir.write("NEW.TMP", "new");
  dir.write("TABLE.DBF", "old");
  // An open stream stays with the file and not with its name, so it can still be read after
  // NEW.TMP is gone.
  std::ifstream held(dir / "NEW.TMP", std::ios::binary);  // opened before the move
  EXPECT_TRUE(move_over(dir / "new.tmp", dir / "table.dbf"));
  EXPECT_EQ(dir.read("TABLE.DBF"), "new");
  EXPECT_FALSE(file_exists(dir / "NEW.TMP"));
  std::string seen;
  held >> seen;
  EXPECT_EQ(seen, "new") << "the file held open is the one now under the name";
  const FileResult missing = move_over(dir / "NONE", dir / "TABLE.DBF");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.message.find("NONE"), std::string::npos) << missing.message;
  EXPECT_EQ(dir.read("TABLE.DBF"), "new");
}

TEST(RenameFile, MovesButNeverOverwrites) {
  TempDir dir;
  dir.write("PAGEHELP.ASC", "new help");
  dir.write("HM.DAT", "old help");
  // The target is asked for as hm.dat, yet HM.DAT counts as taken. Unlike move_over(), this
  // function refuses such a target, and both files keep their content.
  EXPECT_FALSE(rename_file(dir / "PAGEHELP.ASC", dir / "hm.dat").ok);
  EXPECT_EQ(dir.read("HM.DAT"), "old help");
  EXPECT_EQ(dir.read("PAGEHELP.ASC"), "new help");
  ASSERT_TRUE(delete_file(dir / "HM.DAT"));
  ASSERT_TRUE(rename_file(dir / "pagehelp.asc", dir / "HM.DAT"));
  EXPECT_EQ(entries(dir), std::vector<std::string>{"HM.DAT"});
  // Without regard to case the target name finds the source itself. That must not count as an
  // existing file in the way.
  ASSERT_TRUE(rename_file(dir / "HM.DAT", dir / "hm.dat"));  // only the case changes
  EXPECT_EQ(entries(dir), std::vector<std::string>{"hm.dat"});
  EXPECT_FALSE(rename_file(dir / "GONE.DAT", dir / "X.DAT").ok);
}

TEST(DeleteFile, RefusesMissingFilesAndDirectories) {
  TempDir dir;
  std::filesystem::create_directory(dir / "FOLDER");
  EXPECT_FALSE(delete_file(dir / "MISSING.DAT").ok);
  EXPECT_FALSE(delete_file(dir / "FOLDER").ok);
  // The refused directory is still there. directory_exists() also ignores case, while
  // file_exists() is false for a directory.
  EXPECT_TRUE(directory_exists(dir / "folder"));
  EXPECT_FALSE(file_exists(dir / "FOLDER"));
}

TEST(SameFile, OneFileUnderTwoSpellingsAndNothingForAMissingOne) {
  TempDir dir;
  ASSERT_TRUE(write_file(dir / "A.TXT", "x"));
  // The same content as A.TXT, so that comparing bytes instead of the files themselves would give
  // the wrong answer.
  ASSERT_TRUE(write_file(dir / "B.TXT", "x"));
  EXPECT_TRUE(same_file(dir / "A.TXT", dir.path() + "/./A.TXT"));
  EXPECT_TRUE(same_file(dir.path(), dir.path() + "/"));
  EXPECT_FALSE(same_file(dir / "A.TXT", dir / "B.TXT"));
  // Equal spellings are not enough: a file that does not exist is not the same as itself.
  EXPECT_FALSE(same_file(dir / "MISSING", dir / "MISSING"));
  std::string cwd;
  ASSERT_TRUE(current_directory(cwd));
  EXPECT_TRUE(same_file(cwd, "."));
}

}  // namespace
}  // namespace zp
