/*
 * Fills one screen row at its full 80 columns each time, so a shorter note leaves nothing of a
 * longer one behind; clearing is the same write with empty text.
 */
#include "service/note_row.h"

#include <string>

#include "modem/dial_call.h"

namespace zp {

namespace {
constexpr std::size_t kNoteWidth = 80;
}

void show_service_note(Context& ctx, std::string_view text) {
  std::string row(text.substr(0, kNoteWidth));
  row.resize(kNoteWidth, ' ');
  ctx.rt.con.say(kServiceNoteRow, 0, row);
}

void clear_service_note(Context& ctx) { show_service_note(ctx, {}); }

std::string dial_answer_note(const Context& ctx) {
  if (!reads_answers(ctx) || !ctx.last_dial.sent) return {};
  return "Modem: " + ctx.last_dial.result;
}

}  // namespace zp
