// Byte layout of a DBF table file: the 32-byte header, the 32-byte
// field descriptors and the terminator that follows them. Encoding and
// decoding only; the table driver (dbf_table.h) does the file work.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db_status.h"

namespace zp {

constexpr std::size_t kDbfHeaderSize = 32;
constexpr std::size_t kDbfFieldSize = 32;
constexpr unsigned char kDbfTerminator = 0x0D;
constexpr unsigned char kDbfEof = 0x1A;
constexpr unsigned char kDbfVersion = 0x03;
constexpr unsigned char kDbfVersionMemo = 0x83;
// The language driver of header offset 29 in every table written here: code
// page 437, so that other readers decode the text. Any value is read.
constexpr std::size_t kDbfLanguageOffset = 29;
constexpr unsigned char kDbfLanguageCp437 = 0x01;
constexpr char kLiveMark = ' ';
constexpr char kDeletedMark = '*';
constexpr int kMaxFieldNameLength = 10;

using DbfHeaderBytes = std::array<unsigned char, kDbfHeaderSize>;
using DbfFieldBytes = std::array<unsigned char, kDbfFieldSize>;
static_assert(sizeof(DbfHeaderBytes) == 32);
static_assert(sizeof(DbfFieldBytes) == 32);

struct DbfHeader {
  unsigned char version = kDbfVersion;
  int year = 1980, month = 1, day = 1;  // date of last update
  std::uint32_t record_count = 0;
  std::uint16_t header_length = 0;
  std::uint16_t record_length = 0;
};

// A field as the caller describes it when creating a table.
struct FieldDef {
  std::string name;  // any case; stored upper case
  char type = 'C';   // C, N, D or L
  int width = 0;
  int decimals = 0;
};

// A field as found in a table, with its place in the record image
// (offset 0 is the delete mark).
struct FieldInfo {
  std::string name;  // upper case
  char type = 'C';
  int width = 0;
  int decimals = 0;
  int offset = 0;
};

DbfHeaderBytes encode_dbf_header(const DbfHeader& h);
DbfHeader decode_dbf_header(const DbfHeaderBytes& b);
DbfFieldBytes encode_dbf_field(const FieldInfo& f);
// Decodes one descriptor; the offset is left for the caller to place.
FieldInfo decode_dbf_field(const DbfFieldBytes& b);

// Checks a structure for creation and lays it out: names, types, widths
// (C 1-254, N 1-19 with decimals below the width, D 8, L 1), no duplicates.
DbStatus layout_fields(const std::vector<FieldDef>& defs, std::vector<FieldInfo>& out);
// The header length and record length of a laid-out structure.
std::uint16_t dbf_header_length(std::size_t field_count);
std::uint16_t dbf_record_length(const std::vector<FieldInfo>& fields);

// Reads the field list that follows a header: stops at the terminator or at
// the header length, and checks every descriptor against the record length.
DbStatus parse_dbf_fields(std::string_view descriptor_bytes, const DbfHeader& h,
                          std::vector<FieldInfo>& out);

}  // namespace zp
