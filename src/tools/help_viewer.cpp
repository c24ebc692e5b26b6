// The help viewer. Its screen is plain console output: the heading rows,
// then each page written from a new line and scrolled up as it runs past
// the bottom, with the prompts on row 24. Its key waits are bare (no hot
// keys), as F1 itself is what brought it up.
#include "tools/help_viewer.h"

#include "platform/files.h"
#include "platform/keys.h"
#include "runtime/values/value.h"
#include "tools/help_file.h"
#include "tools/text_reader.h"

namespace zp {

namespace {

constexpr const char* kPagePrompt = "press any key to continue......press ESC key to QUIT";
constexpr const char* kReading = "reading file....";
constexpr const char* kClosing = "End of Help - Press any key to return to program";

int wait_any_key(Runtime& rt) { return rt.inkey(-1); }

// Shows the pages of the topic that starts at `pos` until it ends.
void show_topic(Runtime& rt, std::string_view data, std::size_t pos) {
  Console& con = rt.con;
  for (;;) {
    const HelpPage page = next_help_page(data, pos);
    con.qout(page.text);
    con.say(24, 0, kPagePrompt);
    const int key = wait_any_key(rt);
    con.clear_region(24, 0, 24, kCols - 1);
    if (page.end == PageEnd::Bracket) return;
    con.say(24, 0, kReading);
    con.refresh();  // shown while the next page is collected
    if (key == key::kEsc || page.end == PageEnd::EndOfFile) return;
  }
}

}  // namespace

bool HELPFILE(Context& ctx, const std::string&, int, const std::string&) {
  const SavedScreen saved = ctx.rt.con.save();
  ZULREAD(ctx, "DEVE21.TXT");
  ctx.rt.con.restore(saved);
  return true;
}

bool HELPME(Context& ctx, const std::string&, int, const std::string&) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  rt.set.confirm = true;
  const int topic = ctx.st.HELPME;
  if (topic <= 0) return false;

  const SavedScreen saved = con.save();
  con.clear();
  auto refuse = [&](const char* message) {
    con.qout(message);
    wait_any_key(rt);
    con.restore(saved);
    return false;
  };
  const std::string path = resolve(ctx.dir, kHelpFile);
  if (!file_exists(path)) return refuse("Error, can not locate file HM.DAT");
  std::string data;
  if (!read_file(path, data)) return refuse("Can not process file.");

  con.say(1, 1, "Reading Help File");
  con.say(2, 1, "Destination:");
  con.say(2, 14, num_text(topic, 2));
  con.say(3, 1, "Currently  :");
  const auto start =
      find_help_topic(data, topic, [&](int passed) { con.say(3, 14, num_text(passed, 2)); });
  if (start) show_topic(rt, data, *start);

  con.say(24, 0, kClosing);
  wait_any_key(rt);
  con.restore(saved);
  return start.has_value();
}

}  // namespace zp
