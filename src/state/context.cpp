#include "state/context.h"

namespace zp {

void Context::close_tables() { areas.close_all(); }

void Context::bind_state() {
  bind_modem_settings(vars, st.mo);
  WorkingCopy& wc = st.wc;
  struct Named {
    const char* name;
    Value* member;
  } const copies[] = {
      {"MNAME", &wc.MNAME},           {"MFROM", &wc.MFROM},           {"MBEEP_PHON", &wc.MBEEP_PHON},
      {"MADDRESS", &wc.MADDRESS},     {"MCITY", &wc.MCITY},           {"MSTATE", &wc.MSTATE},
      {"MZIP", &wc.MZIP},             {"MHOMEPHON1", &wc.MHOMEPHON1}, {"MHOMEPHON2", &wc.MHOMEPHON2},
      {"MWORKPHON1", &wc.MWORKPHON1}, {"MWORKPHON2", &wc.MWORKPHON2}, {"MCARPHONE", &wc.MCARPHONE},
      {"MPORTPHONE", &wc.MPORTPHONE}, {"MFAXPHONE", &wc.MFAXPHONE},   {"MALPHAPHON", &wc.MALPHAPHON},
      {"MMODPHONE", &wc.MMODPHONE},
  };
  for (const auto& c : copies) vars.bind_value(c.name, *c.member);
  for (int n = 1; n <= kEntries; ++n) {
    const std::string k = std::to_string(n);
    vars.bind_value("MDIALED" + k, wc.MDIALED[n - 1]);
    vars.bind_value("D2CALL" + k, wc.D2CALL[n - 1]);
    vars.bind_value("T2CALL" + k, wc.T2CALL[n - 1]);
    vars.bind_value("SP" + k, wc.SP[n - 1]);
    vars.bind_value("SN" + k, wc.SN[n - 1]);
  }
  vars.bind_value("DELTIME", st.DELTIME);
  vars.bind_value("NUMBERT", st.NUMBERT);
}

}  // namespace zp
