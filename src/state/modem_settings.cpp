/*
 * Gives the modem settings their starting and rebuild values and ties each member to its file name
 * in the variable store. The constructor and the rebuild share one set of constants and differ in
 * the group dates and times. After binding, the store works on the members themselves, and text
 * passes a check for control characters on the way in.
 */
#include "state/modem_settings.h"

#include <cstdio>

namespace zp {

namespace {

// The values that do not depend on the time of the rebuild.
void set_constant_values(ModemSettings& s) {
  s.MOPORT = 3;
  s.MODHANG = "~~~+++~~~ATH0";
  s.MOAUTOSPED = 1000;
  s.MODINIT = "+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3";
  s.MOVOLUME = "+++~~~ATM1L2";
  s.MOS11 = "+++~~~ATS11:=80";
  s.MOWAIT = "+++~~~ATS7:=5";
  s.MOCALLWAIT = "70";
  s.MORINGDIAL = "1234567" + std::string(7, ' ');
  // Names and numbers are filled with blanks to their full widths of 25 and 20. The holiday rules
  // in MOTAGH are not touched, so a rebuild keeps them.
  for (int i = 0; i < kTagGroups; ++i) {
    s.MOTAGNAM[i] = std::string(25, ' ');
    s.MOTAG[i] = std::string(20, ' ');
    s.MOTAGS[i] = 0;
  }
}

// Every character setting is typed through a form or written by this
// program, so none holds a control character; one read from a file would
// reach a modem command line (or the screen and printer) and is refused.
bool no_control_characters(const Value& v) {
  // The unsigned type matters: where char is signed, a byte above 0x7F would be negative, fall
  // below 0x20 and be refused.
  for (unsigned char c : v.str())
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

// MOPORT, MOAUTOSPED and MOTAGS have no initializers in the struct, so this call is what gives
// them defined values.
ModemSettings::ModemSettings() {
  set_constant_values(*this);
  MOTAGT.fill(std::string(5, ' '));
}

void set_rebuild_values(ModemSettings& s, const DateTime& when) {
  set_constant_values(s);
  char hhmm[16];
  // Zero padding keeps the text at five characters: 7 hours 5 minutes gives "07:05".
  std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", when.hour, when.minute);
  const Date day = Date::from_ymd(when.year, when.month, when.day);
  s.MOTAGD.fill(day);
  s.MOTAGT.fill(hhmm);
}

// An empty suffix gives the group's return number: group 3 is then "MOTAG3".
std::string tag_variable_name(int group, const char* suffix) {
  return "MOTAG" + std::to_string(group) + suffix;
}

void bind_modem_settings(VarStore& store, ModemSettings& s) {
  // Text settings are bound through this helper so that none misses the character check; a new one
  // should use it too.
  const auto text = [&store](const std::string& name, std::string& member) {
    store.bind_text(name, member, no_control_characters);
  };
  store.bind_number("MOPORT", s.MOPORT);
  text("MODHANG", s.MODHANG);
  store.bind_number("MOAUTOSPED", s.MOAUTOSPED);
  text("MODINIT", s.MODINIT);
  text("MOVOLUME", s.MOVOLUME);
  text("MOS11", s.MOS11);
  text("MOWAIT", s.MOWAIT);
  text("MOCALLWAIT", s.MOCALLWAIT);
  text("MORINGDIAL", s.MORINGDIAL);
  for (int n = 1; n <= kTagGroups; ++n) {
    // File names count groups from 1 and the arrays from 0, so MOTAG18 is at index 17.
    const int i = n - 1;
    text(tag_variable_name(n, "NAM"), s.MOTAGNAM[i]);
    text(tag_variable_name(n, ""), s.MOTAG[i]);
    store.bind_date(tag_variable_name(n, "D"), s.MOTAGD[i]);
    text(tag_variable_name(n, "T"), s.MOTAGT[i]);
    store.bind_number(tag_variable_name(n, "S"), s.MOTAGS[i]);
    store.bind_number(tag_variable_name(n, "H"), s.MOTAGH[i]);
  }
  store.bind_number("MOANSWERS", s.MOANSWERS);
  store.bind_number("MORETRIES", s.MORETRIES);
  store.bind_number("MORETRYGAP", s.MORETRYGAP);
  store.bind_number("MOJRNMAX", s.MOJRNMAX);
  store.bind_number("MOMISSENT", s.MOMISSENT);
  store.bind_number("MOMISSWAK", s.MOMISSWAK);
  store.bind_number("MOMISSGRP", s.MOMISSGRP);
  store.bind_number("MOHBON", s.MOHBON);
  text("MOHBTIME", s.MOHBTIME);
  text("MOHBPAGER", s.MOHBPAGER);
  text("MOHBDELAY", s.MOHBDELAY);
  text("MOHBSECS", s.MOHBSECS);
  text("MOHBNUMB", s.MOHBNUMB);
  store.bind_date("MOHBLAST", s.MOHBLAST);
  text("MOHBLTIME", s.MOHBLTIME);
  text("MOHBRES", s.MOHBRES);
  text("MOHBSTAT", s.MOHBSTAT);
  store.bind_number("MOWAKEHOL", s.MOWAKEHOL);
  store.bind_number("MONOCHROME", s.MONOCHROME);
  store.bind_optional_number("MODSETS", s.MODSETS);
}

}  // namespace zp
