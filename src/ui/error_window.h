// The run-time error window. Operations that the program routes to the run
// time's error handling (a report form that is missing, a text file that
// cannot be opened, a copy that fails) return an error status with a
// description; the caller shows it here and acts on the operator's choice:
// Retry repeats the operation, Quit ends the program through the close-down.
#pragma once

#include <string_view>

#include "runtime/runtime.h"

namespace zp {

enum class ErrorChoice { Retry, Quit };

// Shows the description in a small framed window in the middle of the
// screen with the light-bar choices " Retry " (highlighted) and " Quit ",
// and gives the choice. Esc decides nothing: the choices are offered again,
// so that a stray key neither ends the program nor repeats the operation.
// The screen, the cursor and the colours are as before when it returns.
ErrorChoice runtime_error_window(Runtime& rt, std::string_view description);

}  // namespace zp
