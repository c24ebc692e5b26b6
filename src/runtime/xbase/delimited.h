// The classic delimited text format of table copies: one line per record,
// the fields in table order separated by commas, character fields enclosed
// in a quote character (or none), numbers as text, dates YYYYMMDD, logicals
// T/F, lines ending in CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/values/value.h"
#include "runtime/xbase/dbf_layout.h"

namespace zp {

// The line of a record image (without the line end). Character fields lose
// their trailing blanks; quote 0 writes them bare.
std::string delimited_line(const std::vector<FieldInfo>& fields, std::string_view image, char quote);
// The values of one line (without its line end). A value that starts with
// the quote runs to the next quote; control characters are dropped.
std::vector<std::string> parse_delimited_line(std::string_view line, char quote);
// The value of a field from its delimited text.
Value delimited_value(const FieldInfo& f, std::string_view text);
// The text without control characters (below 0x20, and 0x7F).
std::string drop_controls(std::string_view text);

}  // namespace zp
