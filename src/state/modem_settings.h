// The modem settings: every program-wide variable whose name begins with
// "MO", as typed members, and the one table that maps each of their file
// names (MOPORT, MOTAG3NAM, ...) to its member in a variable store. The
// settings file that holds them is modem/settings_file.h.
//
// The members keep exactly what was stored or typed: command strings are
// sent as they stand, MORINGDIAL keeps its 14 characters, and a MOPORT
// outside 1-9 stays as it is (opening that port later fails; nothing else).
// A character setting never holds a control character: one in the settings
// file would reach a modem command line, so the store refuses it there.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_lock.h"
#include "runtime/values/dates.h"
#include "runtime/varstore.h"
#include "runtime/xbase/mem_file.h"

namespace zp {

inline constexpr int kTagGroups = 18;

struct ModemSettings {
  // Starts with the rebuild values; the group dates are empty and the group
  // times blank until a rebuild or a restore gives them.
  ModemSettings();

  double MOPORT;           // COM port number
  std::string MODHANG;     // hang-up command
  double MOAUTOSPED;       // pacing count of the automatic service, 0..9999
  std::string MODINIT;     // modem set-up command
  std::string MOVOLUME;    // speaker command; "M0..." also silences the PC speaker
  std::string MOS11;       // touch-tone speed command
  std::string MOWAIT;      // delay definitions command
  std::string MOCALLWAIT;  // kept, read by nothing
  std::string MORINGDIAL;  // 14 characters, kept, read by nothing

  // The tag groups: group n (1..18) is at index n - 1.
  std::array<std::string, kTagGroups> MOTAGNAM;  // MOTAGnNAM: name, 25 characters
  std::array<std::string, kTagGroups> MOTAG;     // MOTAGn: return number, 20 characters
  std::array<Date, kTagGroups> MOTAGD;           // MOTAGnD: page date
  std::array<std::string, kTagGroups> MOTAGT;    // MOTAGnT: page time "HH:MM"
  std::array<double, kTagGroups> MOTAGS;         // MOTAGnS: 1 a scheduled page is pending, 0 none

  // The station's added parts. Settings files written before them lack
  // these names: the defaults below then hold, and nothing rewrites the
  // file for them.
  // Dial journal and modem answers.
  double MOANSWERS = 0;       // 1: read the modem's answers after each dial
  double MORETRIES = 2;       // retries of a busy line or no dial tone, 0..5
  double MORETRYGAP = 2;      // minutes between them, 1..30
  double MOJRNMAX = 100000;   // journal rows before a new journal; 0 = no limit
  // Missed pages: 1 send late, 2 skip, 3 flag.
  double MOMISSENT = 1;       // entries and their retries
  double MOMISSWAK = 2;       // wake-up calls
  double MOMISSGRP = 1;       // group pages
  // The daily self-test page and its last result.
  double MOHBON = 0;                                   // 1: on
  std::string MOHBTIME = "07:00";                      // HH:MM
  std::string MOHBPAGER = std::string(22, ' ');        // the house pager's number
  std::string MOHBDELAY = ",,,,,," + std::string(3, ' ');  // delay commas, 9 positions
  std::string MOHBSECS = "12";                         // the delay's seconds text
  std::string MOHBNUMB = "DATE & TIME" + std::string(9, ' ');  // what it sends, 20 positions
  Date MOHBLAST;                                       // day of the last test
  std::string MOHBLTIME = std::string(8, ' ');         // its time
  std::string MOHBRES = std::string(12, ' ');          // its journal RESULT
  std::string MOHBSTAT = std::string(20, ' ');         // the station that made it
  // Holidays: 0 ignore, 1 skip, 2 move.
  std::array<double, kTagGroups> MOTAGH{};  // MOTAGnH: the rule of group n
  double MOWAKEHOL = 0;                     // the default rule of wake-up calls

  // They reach the settings file only because their names begin with "MO".
  double MONOCHROME = 0;           // the adapter class of a monochrome display
  std::optional<double> MODSETS;   // exists once the first-time setup created it
};

// What this station last read from the settings file or wrote to it: every
// "MO" variable as it stood then, and the file's stamp. A save compares the
// variables in memory with these to tell what this station has changed
// since; the stamp tells whether the file has changed since.
struct SettingsSeen {
  std::vector<MemVar> vars;
  FileStamp stamp;
};

// Gives every variable of the settings file its rebuild value: MOPORT 3, the
// default commands, blank group names and numbers, status 0, and the date
// and first five characters of the time of `when` for every group.
// MONOCHROME and MODSETS are left alone.
void set_rebuild_values(ModemSettings& s, const DateTime& when);

// The file name of a group variable: tag_variable_name(3, "NAM") is "MOTAG3NAM".
std::string tag_variable_name(int group, const char* suffix);

// Binds every settings variable to its member, under its file name. The
// settings must outlive the store's bindings.
void bind_modem_settings(VarStore& store, ModemSettings& s);

}  // namespace zp
