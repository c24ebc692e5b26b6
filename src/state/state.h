// The program-wide state record: the variables that every routine shares by
// name, as typed members (numbered series as arrays, index n - 1 for entry
// or group n). Variables the program creates as "logical false until first
// filled" are Values. The run time's variable store (Context::vars) reaches
// these members where a name is built at run time or comes from a file.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "runtime/values/value.h"
#include "state/modem_settings.h"
#include "state/working_copy.h"

namespace zp {

struct State {
  static constexpr int ENGLISH = 2;
  static constexpr int SPANISH = 1;

  int I = 1;            // the shared counter
  int VIDEO = 0;        // adapter class: 0 monochrome .. 3 VGA
  int NONSTOP = 0;      // 1: straight into the automatic service
  int LOOPER = 1;       // the main loop runs while it is 1
  int HELPME = 0;       // help topic of the current screen
  int SPEAK = ENGLISH;  // language of the texts; always English
  int LANG = ENGLISH;
  std::string CHECKMARK = "\xFB";  // the check mark of armed entries
  int Q = 1, IX = 1, O = 1, WHICHONE = 1, PAGE4ME = 1, OPP = 1;  // browse screen state
  std::string WHICHONE2 = " ";
  int AUTOPAGE = 0;
  std::string MPDELAY = ",,";  // delay commas of the current dialing delay
  int IX2 = 1;                 // last choice of the main menu
  int datafiles_choice = 1;    // last choice of the Data Files menu, kept for the run
  int MVIDCARD = 0;            // adapter class, as ZULVIDEO last found it
  int NODAT = 0;               // the settings file was missing at start
  int PRNQUALITY = 0;          // print style
  int II9 = 0;                 // work value of the record-position routines
  Value DELTIME;               // delay in seconds as text
  Value NUMBERT;               // number sent in batch dialing
  // The opening sequence has said that records at the end of the pager
  // table were lost; an open that finds none lost clears it, so that a loss
  // is told once however often the table is opened meanwhile.
  bool lost_records_told = false;

  // Up to three command-line words; a word not given stays undefined.
  std::optional<std::string> PASS, PASS2, PASS3;

  WorkingCopy wc;
  ModemSettings mo;
  SettingsSeen mo_seen;  // the settings file as this station last read or wrote it
};

}  // namespace zp
