// The run time's variable store: named variables with run-time types, for
// the places where a name is built while the program runs ("MDIALED" + "5"),
// comes from a file (a .MEM variable) or stands in a text (&name.).
//
// Names are case-insensitive: they are kept upper case and cut at 10
// characters, the run time's significant length, so "motag10namx" and
// "MOTAG10NAM" are one variable.
//
// A variable is either a plain entry, whose Value the store owns, or bound:
// its storage is a typed member elsewhere (the program-wide state record),
// reached through a getter and a setter, optionally with a check of the
// values the member takes (a modem command takes no control characters). Bound variables take part in reads,
// assignments, save and restore exactly like plain ones, so a .MEM file
// reaches typed members and plain entries alike. A bound member has one type;
// assigning or restoring a value of another type (or one its check refuses)
// into it is refused, and a restore that would do so reports the file as
// damaged and changes nothing.
//
// Releasing: a plain entry is removed. A bound variable is part of the state
// record and is not removed; its release hook (if any) puts the member in its
// "gone" state (an optional member becomes empty, so the variable no longer
// exists and is not saved), otherwise the member keeps its value. RELEASE ALL
// removes every plain entry and runs every release hook; the bindings stay.
// The program releases all only at close-down.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/values/value.h"
#include "runtime/xbase/mem_file.h"

namespace zp {

// True when the name matches the pattern without regard to case: `*` stands
// for any run of characters, `?` for exactly one ("MO*", "MOPORT*", "MOTAG?S").
bool name_matches(std::string_view name, std::string_view pattern);

// The number of decimals the run time gives a computed number: 0 for whole
// numbers, else the fewest (up to 9) that show it exactly.
int decimals_of(double n);

class VarStore {
 public:
  // How a bound variable reaches its member.
  struct Binding {
    Value::Type type = Value::Type::Undefined;  // the member's type; Undefined takes any value
    std::function<Value()> get;
    std::function<void(const Value&)> set;      // only ever called with a value of `type`
    std::function<bool()> exists;               // empty: the variable always exists
    std::function<void()> release;              // empty: the member keeps its value
    // Which values of the type the member takes; empty: all of them.
    std::function<bool(const Value&)> valid;
  };

  // The stored form of a name: blanks around it dropped, upper case, at most 10 characters.
  static std::string canonical(std::string_view name);

  // Binds a name to a member; a plain entry of that name is replaced. The
  // member must outlive the store (or the binding).
  void bind(std::string_view name, Binding binding);
  void bind_number(std::string_view name, double& member);
  void bind_text(std::string_view name, std::string& member,
                 std::function<bool(const Value&)> valid = {});
  void bind_date(std::string_view name, Date& member);
  void bind_logical(std::string_view name, bool& member);
  // A member that holds any run-time type (a variable "logical false until first filled").
  void bind_value(std::string_view name, Value& member);
  // A numeric variable that exists only while the optional holds a value.
  void bind_optional_number(std::string_view name, std::optional<double>& member);
  bool is_bound(std::string_view name) const;

  // Creates the variable with its initial value (undefined reads as logical
  // false), replacing a plain entry of that name. False when the name is
  // bound to a member of another type.
  bool create(std::string_view name, Value initial = {});
  bool exists(std::string_view name) const;
  // The value, or nothing when no such variable exists.
  std::optional<Value> find(std::string_view name) const;
  // The value; an unknown variable reads as undefined (logical false).
  Value get(std::string_view name) const;
  // Assigns, creating a plain entry when the name is unknown. False (and
  // nothing changed) when a bound member cannot hold the value.
  bool assign(std::string_view name, const Value& value);
  void release(std::string_view name);
  void release_all();

  // The names of the variables that exist and match the pattern, in the order
  // they were first created or bound.
  std::vector<std::string> names(std::string_view pattern = "*") const;

  // Macro substitution: "&name." and "&name" (ended by any character that
  // cannot be part of a name) are replaced by the value of that character
  // variable; the full stop after the name is consumed. Any other "&" text
  // (an unknown name, a variable that is not character) stays as it is.
  std::string substitute(std::string_view text) const;

  // SAVE TO file ALL LIKE pattern: the variables that exist and match,
  // replacing the file.
  DbStatus save(const std::string& dir, std::string_view file,
                 std::string_view pattern = "*") const;
  // RESTORE FROM file ADDITIVE, limited to the names that match the pattern
  // (others in the file are skipped, not created). Each variable is created
  // or overwritten; variables not in the file keep theirs; a name nothing is
  // bound to becomes a plain entry, so the next save writes it again. A
  // damaged file, or a value whose type a bound member cannot hold, changes
  // nothing and is reported as Damaged.
  DbStatus restore(const std::string& dir, std::string_view file,
                    std::string_view pattern = "*");

 private:
  struct Entry {
    std::uint64_t order = 0;
    bool bound = false;
    Binding binding;  // when bound
    Value value;      // when plain
  };
  static bool accepts(const Entry& e, const Value& v);
  bool entry_exists(const Entry& e) const;
  Entry& plain_entry(const std::string& key);

  std::map<std::string, Entry> entries_;
  std::uint64_t next_order_ = 0;
};

}  // namespace zp
