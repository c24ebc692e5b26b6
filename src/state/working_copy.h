// The working copy: the program-wide variables that mirror the current
// pager record for the edit screens (MEMDEC loads them), and the one table
// that names each copy twice, by its variable name (for the variable store)
// and by the field it mirrors (for loading it from the table).
#pragma once

#include <array>

#include "runtime/values/value.h"

namespace zp {

inline constexpr int kEntries = 9;  // page entries of a pager record

struct WorkingCopy {
  Value MNAME, MFROM, MBEEP_PHON, MADDRESS, MCITY, MSTATE, MZIP, MHOMEPHON1, MHOMEPHON2,
      MWORKPHON1, MWORKPHON2, MCARPHONE, MPORTPHONE, MFAXPHONE, MALPHAPHON, MMODPHONE;
  std::array<Value, kEntries> MDIALED, D2CALL, T2CALL, SP, SN;
};

// One copy of an owner field.
struct WorkingCopyMember {
  const char* variable;
  const char* field;
  Value WorkingCopy::*member;
};
inline constexpr WorkingCopyMember kWorkingCopyMembers[] = {
    {"MNAME", "NAME", &WorkingCopy::MNAME},
    {"MFROM", "FROM", &WorkingCopy::MFROM},
    {"MBEEP_PHON", "BEEP_PHONE", &WorkingCopy::MBEEP_PHON},
    {"MADDRESS", "ADDRESS", &WorkingCopy::MADDRESS},
    {"MCITY", "CITY", &WorkingCopy::MCITY},
    {"MSTATE", "STATE", &WorkingCopy::MSTATE},
    {"MZIP", "ZIP", &WorkingCopy::MZIP},
    {"MHOMEPHON1", "HOMEPHONE1", &WorkingCopy::MHOMEPHON1},
    {"MHOMEPHON2", "HOMEPHONE2", &WorkingCopy::MHOMEPHON2},
    {"MWORKPHON1", "WORKPHONE1", &WorkingCopy::MWORKPHON1},
    {"MWORKPHON2", "WORKPHONE2", &WorkingCopy::MWORKPHON2},
    {"MCARPHONE", "CARPHONE", &WorkingCopy::MCARPHONE},
    {"MPORTPHONE", "PORTPHONE", &WorkingCopy::MPORTPHONE},
    {"MFAXPHONE", "FAXPHONE", &WorkingCopy::MFAXPHONE},
    {"MALPHAPHON", "ALPHAPHONE", &WorkingCopy::MALPHAPHON},
    {"MMODPHONE", "MODPHONE", &WorkingCopy::MMODPHONE},
};

// One numbered series of the nine page entries: variable and field names
// take the entry number (MDIALED3 mirrors DIALED3).
struct WorkingCopySeries {
  const char* variable;
  const char* field;
  std::array<Value, kEntries> WorkingCopy::*members;
};
inline constexpr WorkingCopySeries kWorkingCopySeries[] = {
    {"MDIALED", "DIALED", &WorkingCopy::MDIALED},
    {"D2CALL", "DATE2CALL", &WorkingCopy::D2CALL},
    {"T2CALL", "TIME2CALL", &WorkingCopy::T2CALL},
    {"SP", "SENDPHONE", &WorkingCopy::SP},
    {"SN", "SENDNAME", &WorkingCopy::SN},
};

}  // namespace zp
