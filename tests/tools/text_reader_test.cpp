/*
 * Drives the text reader and the file editor with queued keys on real files in a temporary
 * directory. The reader offers a list of text files, or takes a default file, and throws edits
 * away; the editor asks for a name, finds the file and writes it back only on Ctrl+W. Each test
 * creates its files and queues the keys before the call, in the order in which the waits come.
 * Afterwards it checks the screens shown along the way, the last screen and the files on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/keys.h"
#include "support/station_fixture.h"
#include "tools/text_reader.h"

namespace zp {
namespace {

// The keys that type a name into the file-name field and leave it.
void type_name(test::ScriptedKeys& keys, const std::string& name) {
  keys.push_text(name);
  keys.push(key::kEnter);
}

TEST(TextReader, OffersTheTextFilesSortedAndReadsThePickedOne) {
  test::StationFixture s{test::kRecordingStation};
  s.dir.write("b.txt", "bee\r\n");
  s.dir.write("A.TXT", "ay\r\n");
  // The three endings differ in case to show that .txt is matched without regard to it, while the
  // list shows each name as it is on disk.
  s.dir.write("c.Txt", "Sea line\r\nsecond\r\n");
  s.dir.write("notes.doc", "not a text file\r\n");
  // Down twice to c.Txt, Enter; in the editor type, then Ctrl+W.
  s.keys().push({key::kDown, key::kDown, key::kEnter, 'Z', key::kCtrlW});

  EXPECT_TRUE(ZULREAD(s.ctx, "DEVE21.TXT"));
  const std::size_t list = 0;  // the pick list's first wait
  EXPECT_EQ(s.frame_row(list, 3).substr(4, 6), "Select");
  // The box takes 14 columns: 12 for a name of the 8.3 form, which is padded with blanks, and one
  // border on each side.
  EXPECT_EQ(s.frame_row(list, 2).substr(1, 14), "\xDA" + std::string(12, '\xC4') + "\xBF");
  EXPECT_EQ(s.frame_row(list, 4).substr(1, 14), "\xB3" + std::string(12, '\xC4') + "\xB3");
  EXPECT_EQ(s.frame_row(list, 5).substr(2, 12), "A.TXT       ");
  EXPECT_EQ(s.frame_row(list, 6).substr(2, 12), "b.txt       ");
  EXPECT_EQ(s.frame_row(list, 7).substr(2, 12), "c.Txt       ");
  // The row after the third name is blank, so nothing else was listed.
  EXPECT_EQ(s.frame_row(list, 8).substr(2, 12), std::string(12, ' '));
  EXPECT_FALSE(s.shown("notes.doc"));

  EXPECT_TRUE(s.shown_at(1, 1, "Reading: c.Txt   "));
  EXPECT_TRUE(s.shown_at(3, 1, "Sea line"));
  // The typed Z goes in before the first character and shows on the screen, though the file keeps
  // its bytes even when Ctrl+W ends the editor.
  EXPECT_TRUE(s.shown_at(3, 1, "ZSea line"));
  EXPECT_TRUE(s.shown_at(2, 0, "\xDA"));
  EXPECT_TRUE(s.shown_at(24, 78, "\xD9"));
  EXPECT_EQ(s.dir.read("c.Txt"), "Sea line\r\nsecond\r\n");  // never written back
  EXPECT_EQ(s.rt().con.row(), 24);
  EXPECT_EQ(s.rt().con.col(), 0);
}

TEST(TextReader, EscOrAnEmptyListGivesTheDefaultFile) {
  struct Case {
    const char* what;
    const char* default_file;
    bool listed;          // a .TXT file is there, so the list waits for a key
    bool default_exists;
  } cases[] = {
      {"Esc in the list", "DEVE21.TXT", true, true},
      {"an empty list", "GUIDE.DOC", false, true},
      {"an empty list and no default file: an empty editor", "DEVE21.TXT", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::StationFixture s{test::kRecordingStation};
    if (c.listed) s.dir.write("OTHER.TXT", "other\r\n");
    if (c.default_exists) s.dir.write(c.default_file, "the default text\r\n");
    // An empty list does not wait for a key, so this one is queued only when there is something to
    // list; otherwise it would be left over.
    if (c.listed) s.keys().push(key::kEsc);  // leave the list
    s.keys().push(key::kEsc);                // leave the editor

    EXPECT_TRUE(ZULREAD(s.ctx, c.default_file));
    EXPECT_TRUE(s.keys().empty());
    EXPECT_TRUE(s.shown_at(1, 1, std::string("Reading: ") + c.default_file));
    EXPECT_EQ(s.shown_at(3, 1, "the default text"), c.default_exists);
    // The search minds case, so OTHER.TXT in the list does not match; only the contents of that
    // file would.
    EXPECT_FALSE(s.shown("other"));
    // Opening an empty editor for a missing default must not create the file.
    EXPECT_EQ(std::filesystem::exists(s.dir / c.default_file), c.default_exists);
  }
}

// ZULMODIFY on a file "letter.txt" holding two lines.
struct ModifyStation : test::StationFixture {
  const std::string original = "Dear Sir,\r\nregards\r\n";
  // The base class and the member above are complete before this body runs, so both the directory
  // and the text are ready for the write.
  ModifyStation() : StationFixture(test::kRecordingStation) { dir.write("letter.txt", original); }
};

TEST(FileEditor, CtrlWWritesTheEditedText) {
  ModifyStation s;
  type_name(s.keys(), "LETTER.TXT");
  s.keys().push({'X', key::kCtrlW});

  EXPECT_TRUE(ZULMODIFY(s.ctx));
  EXPECT_TRUE(s.shown_at(10, 1, "You can press Cntrl-W to Save,  ESC to Abort"));
  EXPECT_TRUE(s.shown_at(
      1, 1, "Enter file to edit:  EXAMPLE:  C:\\AUTOEXEC.BAT  or  C:\\WORK\\LETTER.TXT"));
  EXPECT_TRUE(s.shown_at(1, 1, "Editing: LETTER.TXT   "));
  EXPECT_TRUE(s.shown_at(3, 1, "Dear Sir,"));
  EXPECT_EQ(s.row(24).substr(0, 12), "File Saved.\xC4");  // over the box's bottom line
  // The cursor starts at the top left, so the X comes before the old text, and the save goes to
  // the existing lower-case name.
  EXPECT_EQ(s.dir.read("letter.txt"), "X" + s.original);
  // The file was found without regard to case and replaced: no other file is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(s.dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(FileEditor, EscWritesNothing) {
  ModifyStation s;
  type_name(s.keys(), "letter.txt");
  s.keys().push({'X', key::kEsc});
  // Compared after the call, since the contents alone would not show a rewrite with the same
  // bytes.
  const auto written_before = std::filesystem::last_write_time(s.dir / "letter.txt");

  EXPECT_TRUE(ZULMODIFY(s.ctx));
  EXPECT_EQ(s.row(24).substr(0, 19), "File save Aborted.\xC4");
  EXPECT_EQ(s.dir.read("letter.txt"), s.original);
  EXPECT_EQ(std::filesystem::last_write_time(s.dir / "letter.txt"), written_before);
}

TEST(FileEditor, ADosPathGoesThroughTheDeviceMap) {
  ModifyStation s;
  // The directory has to exist first, as write() makes only the file. Both Work and Memo.txt
  // differ in case from the path typed, so each part of it must be matched without regard to case.
  std::filesystem::create_directory(s.dir / "Work");
  s.dir.write("Work/Memo.txt", "memo\r\n");
  s.ctx.devices = DeviceMap::parse("C:=" + s.dir.path() + "\n");
  type_name(s.keys(), "C:\\WORK\\MEMO.TXT");
  s.keys().push({'!', key::kCtrlW});

  EXPECT_TRUE(ZULMODIFY(s.ctx));
  EXPECT_EQ(s.dir.read("Work/Memo.txt"), "!memo\r\n");
}

TEST(FileEditor, NamesThatCannotBeEditedGetAMessageAndAPause) {
  // One byte more than the limit, the smallest size that must be refused.
  const std::string big(kEditLimit + 1, 'x');
  struct Case {
    const char* typed;
    const char* message;
  } cases[] = {
      {"missing.txt", "File not found: missing.txt"},
      {"", "File not found: "},
      {"Q:\\LETTER.TXT", "File not found: Q:\\LETTER.TXT"},  // a drive that is not ready
      {"subdir", "Can not edit subdir: "},
      {"big.txt", "Can not edit big.txt: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ModifyStation s;
    std::filesystem::create_directory(s.dir / "subdir");
    s.dir.write("big.txt", big);
    // Only the name is queued: the pause after the message passes by the virtual clock, at least
    // 3000 ms, and takes no key.
    type_name(s.keys(), c.typed);
    // Counted after the setup, so a file created for a name that was not found would show as a
    // difference.
    const auto files_before = std::distance(std::filesystem::directory_iterator(s.dir.path()),
                                            std::filesystem::directory_iterator());

    EXPECT_TRUE(ZULMODIFY(s.ctx));
    EXPECT_TRUE(s.keys().empty());
    // Only the start of the row is compared; what follows the colon is left open.
    EXPECT_EQ(s.row(3).substr(0, std::string(c.message).size()), c.message);
    EXPECT_GE(s.f.elapsed_ms(), 3000);
    EXPECT_FALSE(s.shown("Editing: "));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(s.dir.path()),
                            std::filesystem::directory_iterator()),
              files_before);
  }
}

TEST(FileEditor, AFailedWriteKeepsTheOldFileAndSaysSo) {
  ModifyStation s;
  std::filesystem::create_directory(s.dir / "gone");
  s.dir.write("gone/note.txt", "note\r\n");
  // A key served inside the editor takes the directory away before the save.
  s.rt().bind_key(key::function_key(10), [&](const std::string&, int, const std::string&) {
    std::filesystem::remove_all(s.dir / "gone");
  });
  type_name(s.keys(), "gone/note.txt");
  s.keys().push({'X', key::function_key(10), key::kCtrlW});

  EXPECT_TRUE(ZULMODIFY(s.ctx));
  // The 19th character is a blank here but the box's line after Esc, which tells the failed save
  // from the one given up.
  EXPECT_EQ(s.row(24).substr(0, 19), "File save Aborted. ");
  // The save must not make the missing directory again.
  EXPECT_FALSE(std::filesystem::exists(s.dir / "gone"));
}

}  // namespace
}  // namespace zp
