// The delivered program directory as the build writes it (ZUL_STATION_DIR):
// the layout of the help file that the help viewer relies on, the reader's
// limits for every text, and the two pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/picture/pcx.h"

namespace zp {
namespace {

std::string station_file(const std::string& name) {
  std::string bytes;
  const FileResult r = read_file(std::string(ZUL_STATION_DIR) + "/" + name, bytes);
  EXPECT_TRUE(r.ok) << r.message << " (the build's station target writes it)";
  return bytes;
}

// Every line ends in CR LF, holds at most 77 columns and only printable
// characters of the PC character set.
void expect_reader_text(const std::string& name) {
  const std::string text = station_file(name);
  ASSERT_FALSE(text.empty()) << name;
  ASSERT_TRUE(text.ends_with("\r\n")) << name;
  int line = 1;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << name << ":" << line << ": CR without LF";
      EXPECT_LE(i - start, 77u) << name << ":" << line;
      start = i + 2;
      ++line;
      ++i;
    } else {
      ASSERT_FALSE(c == '\n') << name << ":" << line << ": LF without CR";
      ASSERT_FALSE(c < 0x20 || c == 0x7F) << name << ":" << line << ": control byte " << int(c);
    }
  }
}

TEST(StationFiles, TextsFitTheReader) {
  for (const char* name : {"HM.DAT", "DEVE21.TXT", "MEMORY.TXT"}) expect_reader_text(name);
}

constexpr std::string_view kMarker = "]]]]]]]";

// The help file read the way the help viewer reads it: in blocks of seven
// bytes from the first byte; topic k starts after the k-th marker block and
// runs up to and including the first "[".
struct HelpFile {
  std::string bytes;
  std::vector<std::size_t> markers;  // offsets of the marker blocks

  explicit HelpFile(std::string b) : bytes(std::move(b)) {
    for (std::size_t at = 0; at + 7 <= bytes.size(); at += 7)
      if (std::string_view(bytes).substr(at, 7) == kMarker) markers.push_back(at);
  }
  std::string topic(int k) const {
    const std::size_t start = markers[k - 1] + 7;
    const std::size_t end = bytes.find('[', start);
    return end == std::string::npos ? std::string{} : bytes.substr(start, end + 1 - start);
  }
};

TEST(StationFiles, HelpFileHasEveryTopicAtItsMarker) {
  const HelpFile help(station_file("HM.DAT"));
  ASSERT_EQ(help.markers.size(), 25u);
  // No marker text stands anywhere but on a block boundary.
  for (std::size_t at = help.bytes.find(kMarker); at != std::string::npos;
       at = help.bytes.find(kMarker, at + 1))
    EXPECT_EQ(at % 7, 0u) << "marker text at offset " << at;

  for (int k = 1; k <= 25; ++k) {
    const std::string text = help.topic(k);
    ASSERT_FALSE(text.empty()) << "topic " << k << " has no closing [";
    EXPECT_EQ(text.find('['), text.size() - 1) << "topic " << k;
    if (k < 25) {
      // After the "[" only the blanks and line end before the next marker.
      const std::size_t after = help.markers[k - 1] + 7 + text.size();
      EXPECT_EQ(help.bytes.find_first_not_of(" \r\n", after), help.markers[k]) << "topic " << k;
    }
    EXPECT_GE(std::count(text.begin(), text.end(), '\r'), 8) << "topic " << k << " is too short to help";
  }
}

TEST(StationFiles, HelpTopicsBelongToTheirScreens) {
  // The heading of each topic, so a shifted topic shows up as a wrong screen.
  const char* headings[] = {"MAIN MENU",        "PAGERS DATABASE", "EDITING A PERSON",
                            "PAGER DELAYS",     "DELETE",          "PAGE NOW",
                            "REPORTS",          "STATUS",          "LOCATE",
                            "WAKE-UP CALLS",    "GROUP MEMBERSHIPS", "USING THE STATION",
                            "BATCH CALLS",      "MANUAL PAGING",   "SOFTWARE SETUP",
                            "DATA FILES",       "PAGING GROUPS",   "DETAIL REPORT AND MAILING LABELS",
                            "ALIGNING THE LABELS", "STATION OPTIONS", "DIAL JOURNAL",
                            "ANSWERS FROM MODEM", "MISSED PAGES",     "SELF-TEST PAGE",
                            "HOLIDAYS"};
  const HelpFile help(station_file("HM.DAT"));
  ASSERT_EQ(help.markers.size(), 25u);
  for (int k = 1; k <= 25; ++k)
    EXPECT_TRUE(help.topic(k).starts_with("\r\n" + std::string(headings[k - 1]) + "\r\n")) << "topic " << k;
}

TEST(StationFiles, HelpPagesFitTheViewer) {
  // The viewer counts a line per CR and one more at a page's 79th byte, and
  // ends a page after the byte that brings the count above 20. A page that
  // ends early, inside a paragraph, is what the source's page breaks avoid:
  // every page must end at a line end or at the topic's "[".
  const HelpFile help(station_file("HM.DAT"));
  for (int k = 1; k <= static_cast<int>(help.markers.size()); ++k) {
    const std::string text = help.topic(k);
    int lines = 0;
    std::size_t read = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      ++read;
      if (text[i] == '\r') ++lines;
      if (read == 79) ++lines;
      if (lines > 20) {
        EXPECT_EQ(text[i], '\r') << "topic " << k << ": a page ends inside a line, at " << i;
        lines = 0, read = 0;
      }
    }
  }
}

TEST(StationFiles, DocumentationCoversTheCommandLineAndTheFiles) {
  const std::string doc = station_file("DEVE21.TXT");
  for (const char* word :
       {"HELP", "/H", "/?", "INSTALL", "READ", "MODIFY", "DIAL=", "DELAY=", "RETURN=", "NON-STOP",
        "DEVICES.CFG", "ZULPAGER.NGA", "ZULPAGER.SRT", "ZULMODEM.DAT", "INIT.DAT", "HM.DAT",
        "PAG2BKUP.FIL", "ZUL00002.000", "LABELS1.DBF", "LABELS2.DBF", "LABELS3.DBF", "IMPORTED.NGA",
        "ZULCLAIM.DBF", "ZULSERV.DBF", "ZULMISS.DBF", "PAGER.ZUL", ".DLM", "zulpage2.FRM", "PAGEHELP.ASC", "MEMORY.ASC",
        "ZULPAGER.DGP", "DELPAGE.DGP", "Alt-C", "Alt-T", "Alt-S", "Alt-G", "Alt-A", "Alt-O", "Alt-H", "Alt-J", "Alt-E", "Alt-W", "ZULHOLID.DBF", "ZULWAKEH.DBF", "F1", "Tel-Bug",
        "ZULJOURN.DBF", "MOANSWERS", "MORETRIES", "MORETRYGAP", "MOJRNMAX"})
    EXPECT_NE(doc.find(word), std::string::npos) << word;
}

TEST(StationFiles, PicturesAreFullScreenPcxPictures) {
  struct Pixel {
    const char* file;
    int x, y;
    Rgb colour;
  };
  // Points of the drawings: the frame, the background, the pager's display
  // and body; the delete picture's ground and its green Y.
  const Pixel pixels[] = {
      {"ZULPAGER.DGP", 0, 0, {0x55, 0xFF, 0xFF}},
      {"ZULPAGER.DGP", 560, 25, {0x00, 0x00, 0xAA}},
      {"ZULPAGER.DGP", 28, 101, {0x55, 0xFF, 0x55}},
      {"ZULPAGER.DGP", 100, 178, {0x55, 0x55, 0x55}},
      {"DELPAGE.DGP", 0, 0, {0xFF, 0xFF, 0xFF}},
      {"DELPAGE.DGP", 27, 73, {0xAA, 0x00, 0x00}},
      {"DELPAGE.DGP", 195, 241, {0x55, 0xFF, 0x55}},
  };
  for (const char* name : {"ZULPAGER.DGP", "DELPAGE.DGP"}) {
    const PictureResult pic = decode_pcx(station_file(name));
    ASSERT_TRUE(pic.ok()) << name << ": " << pic.error;
    EXPECT_EQ(pic.image.width, 640) << name;
    EXPECT_EQ(pic.image.height, 350) << name;
    for (const Pixel& p : pixels)
      if (std::string_view(p.file) == name) {
        EXPECT_EQ(pic.image.at(p.x, p.y), p.colour) << name << " " << p.x << "," << p.y;
      }
  }
}

}  // namespace
}  // namespace zp
