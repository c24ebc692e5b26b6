// The pager table's one description: its file names, its index key and its
// record structure (97 fields). Everything that creates, opens or checks the
// table takes the structure from here; fields are always reached by name,
// so the order below is only the order of the file.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/xbase/dbf_layout.h"
#include "state/state.h"

namespace zp {

inline constexpr const char* kPagerTable = "ZULPAGER.NGA";
inline constexpr const char* kPagerIndex = "ZULPAGER.SRT";
inline constexpr const char* kPagerKey = "name";

// The record has kEntries page entries (state/working_copy.h, through
// state.h) and kTagGroups tag groups (state/modem_settings.h).
inline constexpr int kWeekdays = 7;  // WD1 (Monday) .. WD7 (Sunday)

// Widths that screens and reports lay out by.
inline constexpr int kNameWidth = 40;
inline constexpr int kFromWidth = 40;
inline constexpr int kSendNameWidth = 31;
inline constexpr int kPdelayWidth = 9;
inline constexpr int kSecdelayWidth = 2;

// The wake-up time fields, Monday first, as WD1 .. WD7 count the days.
inline constexpr std::array<const char*, kWeekdays> kWakeTimeFields = {
    "WMON", "WTUE", "WWED", "WTHU", "WFRI", "WSAT", "WSUN"};

// The fields of the table in file order.
const std::vector<FieldDef>& pager_fields();

// The field of the list with this name (any case); nullptr when none.
const FieldDef* find_pager_field(std::string_view name);

// A field of a numbered series: ("DIALED", 3) gives "DIALED3".
std::string numbered(std::string_view base, int n);

// Empty when a table holds every field of the list with its type; else what
// is wrong, naming the first field that is missing or of another type.
std::string pager_structure_fault(const std::vector<FieldInfo>& fields);

}  // namespace zp
