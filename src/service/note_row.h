// The service's note row: row 18 of the service screen, which the screens of
// a pass leave free. It holds one text at a time, padded to the width of the
// screen, so that the operator (or whoever looks at an unattended station)
// sees why the service passed something over or waits. The service clears it
// when the next record's checks begin, and puts back the next planned retry
// while there is one.
#pragma once

#include <string>
#include <string_view>

#include "state/context.h"

namespace zp {

inline constexpr int kServiceNoteRow = 18;

// Shows `text` on the note row, cut or padded to 80 columns.
void show_service_note(Context& ctx, std::string_view text);

// Blanks the note row.
void clear_service_note(Context& ctx);

// The note of the last dial, when its command reached the port and the
// modem's answers are read: "Modem: " + what the modem said. Empty with
// answers off.
std::string dial_answer_note(const Context& ctx);

}  // namespace zp
