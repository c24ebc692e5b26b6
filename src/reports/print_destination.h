// The print destination as the reports set it: a port (LPT1, LPT2,
// COM1-COM8) through the device map, or a file named in the destination
// menu, and the end of a print job with its failure shown.
#pragma once

#include <string>
#include <string_view>

#include "state/context.h"

namespace zp {

// Sets the destination to a port name ("LPT1").
void set_port_destination(Context& ctx, const std::string& port);
// Sets LPT1 when no destination was set yet this run.
void ensure_print_destination(Context& ctx);
// Sets the destination to a file typed in the destination menu (a drive
// letter goes through the device map; a bare name is in the program
// directory); the file is created anew. A file that cannot be made is
// shown on row 24 with a key.
void set_file_destination(Context& ctx, const std::string& typed);

// A file name the destination menu takes: letters, digits, "_", "-", at
// most one "." after a non-empty base, behind an optional drive letter and
// colon; no station file (tables, index, settings, texts, form, backups,
// pictures, executable). Empty (which means LPT1) is taken too.
bool print_file_name_ok(std::string_view typed);

// Ends the print job; a failure of the job is shown on row 24 with a key.
// True when everything was printed.
bool finish_print_job(Context& ctx);

}  // namespace zp
