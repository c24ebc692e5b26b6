// The entry procedure of the station: the run-time settings, the
// program-wide variables, the opening title and logo, the delivered-file
// swaps, the command line, the modem settings, the start menu or first-time
// setup, the modem check and initialisation, the clock confirmation, the hot
// keys and the main menu loop, and the exit screen.
//
// Floor: the shell, the top floor. It owns the entry, start-up and close-down,
// the main menu and its hot-key screens (calendar, clock window, sleeping
// screen, lock), the wizard, the clock check and the installer, and may call
// every floor below: the rooms, modem, store and tools, state, ui and sys,
// the run time and the platform interfaces.
#pragma once

#include <optional>
#include <string>

#include "state/context.h"

namespace zp {

// Runs the station with up to three command-line words. Never returns
// normally: every path ends in the close-down, which throws ProgramEnd.
[[noreturn]] void ZULPAGER(Context& ctx, std::optional<std::string> pass,
                           std::optional<std::string> pass2, std::optional<std::string> pass3);

bool PUBLICS(Context& ctx);
bool ZULPOPTITL(Context& ctx);
// The exit screen; closes the serial port and ends the program.
[[noreturn]] void ENDPROG(Context& ctx);

// The run-time settings of the station (confirm on, escape off, message row
// 24, deleted hidden, one key of type-ahead, shared tables, four-digit years,
// wrapping menus).
void fix_run_time_settings(Runtime& rt);
// "Press any key to continue..." on a new line and a wait for a key, with
// the hot keys served.
void press_any_key(Context& ctx);
// A newly delivered file replaces the one in use: copied to a temporary file
// and renamed over the target, and the delivered file deleted only when that
// worked. False when there was nothing to swap or the swap failed.
bool swap_delivered_file(const std::string& dir, const std::string& delivered,
                         const std::string& target);
// The modem initialisation screen: the four setting commands, each sent
// with the attention prefix in front unless it carries one (the setup
// screen stores bare codes), "Error" at column 40 of a row whose command
// was not sent.
void modem_initialisation(Context& ctx);
// The one-shot page of the command line; ends the program, with status 0
// when the dial command reached the port and 1 when it did not (no modem
// settings, a port that would not open or take the command), so a script
// hears whether the page went out.
[[noreturn]] void one_shot_page(Context& ctx, const std::string& number, const std::string& delay,
                                const std::string& return_number);
// Binds Alt-C, Alt-T, Alt-S, Alt-G, Alt-J (the dial journal), Alt-E (the
// Station Options) and F1 for the rest of the run, so they fire inside every
// form, menu, list and key wait. A hot key is documented
// here, in the README, station/HM.DAT.in, station/DEVE21.TXT.in and the
// word list of the station-files test (the README's Contributing section).
void bind_hot_keys(Context& ctx);

}  // namespace zp
