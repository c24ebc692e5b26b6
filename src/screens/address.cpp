// The address screen's form: one line per field, visited top to bottom.
// The lock comes before the working copy is loaded, so what the form shows
// and writes back starts from the record as it stands under the lock, never
// from a copy read before another station changed it.
#include "screens/address.h"

#include "runtime/widgets/form.h"
#include "screens/record_write.h"
#include "store/navigation.h"
#include "store/pager_record.h"
#include "store/record_lock.h"
#include "store/store_fault.h"

namespace zp {

namespace {

constexpr const char* kPhonePicture = "(###) ###-####";

struct AddressLine {
  int row;
  int label_col;
  const char* label;
  int field_col;
  const char* variable;  // the working copy, named for the hot keys
  const char* field;     // the record field it is written back to
  Value WorkingCopy::*copy;
  const char* picture;
};

constexpr AddressLine kLines[] = {
    {6, 1, "Address:", 10, "MADDRESS", "ADDRESS", &WorkingCopy::MADDRESS, ""},
    {7, 1, "City   :", 10, "MCITY", "CITY", &WorkingCopy::MCITY, ""},
    {8, 1, "State  :", 10, "MSTATE", "STATE", &WorkingCopy::MSTATE, "!!"},
    {8, 14, "Zip  :", 21, "MZIP", "ZIP", &WorkingCopy::MZIP, "#####-####"},
    {11, 1, "Home phone 1  :", 20, "MHOMEPHON1", "HOMEPHONE1", &WorkingCopy::MHOMEPHON1, kPhonePicture},
    {12, 1, "Home phone 2  :", 20, "MHOMEPHON2", "HOMEPHONE2", &WorkingCopy::MHOMEPHON2, kPhonePicture},
    {13, 1, "Work phone 1  :", 20, "MWORKPHON1", "WORKPHONE1", &WorkingCopy::MWORKPHON1, kPhonePicture},
    {14, 1, "Work phone 2  :", 20, "MWORKPHON2", "WORKPHONE2", &WorkingCopy::MWORKPHON2, kPhonePicture},
    {15, 1, "Car phone     :", 20, "MCARPHONE", "CARPHONE", &WorkingCopy::MCARPHONE, kPhonePicture},
    {16, 1, "Portable phone:", 20, "MPORTPHONE", "PORTPHONE", &WorkingCopy::MPORTPHONE, kPhonePicture},
    {17, 1, "Fax phone     :", 20, "MFAXPHONE", "FAXPHONE", &WorkingCopy::MFAXPHONE, kPhonePicture},
    {18, 1, "Modem phone   :", 20, "MMODPHONE", "MODPHONE", &WorkingCopy::MMODPHONE, kPhonePicture},
    {19, 1, "Alpha Pager   :", 20, "MALPHAPHON", "ALPHAPHONE", &WorkingCopy::MALPHAPHON, kPhonePicture},
};

}  // namespace

bool ADDRESS(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  WorkArea& area = ctx.areas.current();
  // The edit sequence comes here with its entries put into the record but
  // not yet written; write them before the record is read again.
  if (const DbStatus s = area.commit(); !s.ok()) show_store_fault(ctx, s.message);
  if (!has_current_record(ctx)) return true;
  con.clear();  // also discards the pending form fields
  if (!ZULRECLOCK(ctx, ctx.st.SPEAK)) return true;
  MEMDEC(ctx);

  WorkingCopy& wc = ctx.st.wc;
  con.frame(1, 1, 3, 40, kFrameSingle);
  con.say(2, 3, "Home Address & Telephone Information");
  Form form(rt);
  for (const AddressLine& l : kLines) {
    con.say(l.row, l.label_col, l.label);
    form.add(field_on(l.row, l.field_col, l.variable, wc.*l.copy, l.picture));
  }
  form.read("ADDRESS");

  std::vector<std::pair<std::string, Value>> values;
  for (const AddressLine& l : kLines) values.emplace_back(l.field, wc.*l.copy);
  write_fields(ctx, values);
  area.unlock();
  return true;
}

}  // namespace zp
