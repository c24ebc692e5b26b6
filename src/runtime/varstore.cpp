/*
 * Looks variables up by canonical name and hides whether a value lies in the map or in a bound
 * member. find() is where a read chooses between the two and assign() is where a write does;
 * get(), substitute() and save() read through the first, create() and restore() write through the
 * second. accepts() guards bound members both in assign() and in the checking pass of restore(),
 * so the two agree on what is refused.
 */
#include "runtime/varstore.h"

#include <algorithm>
#include <cmath>

namespace zp {

namespace {

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

// Unlike Value::type_letter(), this keeps undefined apart as U, which for a binding means that the
// member takes any type.
char letter_of(Value::Type t) {
  switch (t) {
    case Value::Type::Character: return 'C';
    case Value::Type::Numeric: return 'N';
    case Value::Type::Date: return 'D';
    case Value::Type::Logical: return 'L';
    default: return 'U';
  }
}

const char* type_word(char letter) {
  switch (letter) {
    case 'C': return "character";
    case 'N': return "numeric";
    case 'D': return "date";
    default: return "logical";
  }
}

}  // namespace

bool name_matches(std::string_view name, std::string_view pattern) {
  // Iterative wildcard match with backtracking to the last `*`.
  std::size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last star takes one more character and the rest of the pattern is tried
      // again. With "MOPORT1" and "MO*1" the star grows over "PORT" until the "1" fits. Only the
      // latest star needs to be remembered, because an earlier one can gain nothing by taking
      // more.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Stars left over match nothing, so "MO" fits "MO*"; a left-over "?" still needs a character, so
  // "MO" does not fit "MO?".
  return p == pattern.size();
}

int decimals_of(double n) {
  if (!std::isfinite(n)) return 0;
  double scale = 1;
  for (int d = 0; d < 9; ++d, scale *= 10) {
    const double scaled = n * scale;
    // The tolerance absorbs binary rounding, so 0.1 + 0.2 gives 1 decimal. For 0.25 the scaled
    // values are 0.25, 2.5 and 25, and the third is whole, which gives 2.
    if (std::fabs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, std::fabs(scaled))) return d;
  }
  return 9;
}

std::string VarStore::canonical(std::string_view name) {
  // Blanks go before the cut, so leading ones do not use up the significant length.
  std::string s = upper(alltrim(name));
  if (s.size() > mem::kMaxNameLength) s.resize(mem::kMaxNameLength);
  return s;
}

void VarStore::bind(std::string_view name, Binding binding) {
  const std::string key = canonical(name);
  auto it = entries_.find(key);
  // Only a new name takes an order number; binding a name that is already known keeps its place in
  // names().
  if (it == entries_.end()) it = entries_.emplace(key, Entry{next_order_++, false, {}, {}}).first;
  it->second.bound = true;
  it->second.binding = std::move(binding);
  // The old plain value is dropped, not handed to the member: from here on the variable reads what
  // the member holds.
  it->second.value = Value{};
}

void VarStore::bind_number(std::string_view name, double& member) {
  // A double carries no decimals, so they are worked out afresh at each read. The lambdas hold a
  // reference, so changes made directly to the member show at once.
  bind(name, {Value::Type::Numeric, [&member] { return Value::number(member, decimals_of(member)); },
              [&member](const Value& v) { member = v.num(); }, {}, {}, {}});
}

void VarStore::bind_text(std::string_view name, std::string& member,
                         std::function<bool(const Value&)> valid) {
  bind(name, {Value::Type::Character, [&member] { return Value::text(member); },
              [&member](const Value& v) { member = v.str(); }, {}, {}, std::move(valid)});
}

void VarStore::bind_date(std::string_view name, Date& member) {
  bind(name, {Value::Type::Date, [&member] { return Value::date(member); },
              [&member](const Value& v) { member = v.dat(); }, {}, {}, {}});
}

void VarStore::bind_logical(std::string_view name, bool& member) {
  bind(name, {Value::Type::Logical, [&member] { return Value::logical(member); },
              [&member](const Value& v) { member = v.boolean(); }, {}, {}, {}});
}

void VarStore::bind_value(std::string_view name, Value& member) {
  // The Undefined type switches off the type check in accepts(). Release empties the member, but
  // with no exists hook the variable remains and reads as logical false.
  bind(name, {Value::Type::Undefined, [&member] { return member; },
              [&member](const Value& v) { member = v; }, {}, [&member] { member = Value{}; }, {}});
}

void VarStore::bind_optional_number(std::string_view name, std::optional<double>& member) {
  bind(name, {Value::Type::Numeric,
              [&member] {
                const double n = member.value_or(0);
                return Value::number(n, decimals_of(n));
              },
              [&member](const Value& v) { member = v.num(); },
              [&member] { return member.has_value(); }, [&member] { member.reset(); }, {}});
}

bool VarStore::is_bound(std::string_view name) const {
  auto it = entries_.find(canonical(name));
  return it != entries_.end() && it->second.bound;
}

bool VarStore::accepts(const Entry& e, const Value& v) {
  if (!e.bound) return true;
  // An undefined value has the letter L, so a logical member accepts it and becomes false, while a
  // numeric, date or character member refuses it. The member's own check runs last and sees only
  // values of the right type.
  if (e.binding.type != Value::Type::Undefined && letter_of(e.binding.type) != v.type_letter())
    return false;
  return !e.binding.valid || e.binding.valid(v);
}

bool VarStore::entry_exists(const Entry& e) const {
  return !e.bound || !e.binding.exists || e.binding.exists();
}

VarStore::Entry& VarStore::plain_entry(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) it = entries_.emplace(key, Entry{next_order_++, false, {}, {}}).first;
  return it->second;
}

// Going through assign() means that a bound member also receives the initial value. With the
// default, undefined, this fails for a numeric member.
bool VarStore::create(std::string_view name, Value initial) { return assign(name, initial); }

bool VarStore::exists(std::string_view name) const {
  auto it = entries_.find(canonical(name));
  return it != entries_.end() && entry_exists(it->second);
}

std::optional<Value> VarStore::find(std::string_view name) const {
  auto it = entries_.find(canonical(name));
  // A bound name can be in the map and still count as missing, when its exists hook says no; the
  // getter is then not called.
  if (it == entries_.end() || !entry_exists(it->second)) return std::nullopt;
  return it->second.bound ? it->second.binding.get() : it->second.value;
}

Value VarStore::get(std::string_view name) const { return find(name).value_or(Value{}); }

bool VarStore::assign(std::string_view name, const Value& value) {
  const std::string key = canonical(name);
  if (key.empty()) return false;
  auto it = entries_.find(key);
  // Existence is not asked here, because an assignment must be able to revive an empty optional
  // member.
  if (it != entries_.end() && it->second.bound) {
    if (!accepts(it->second, value)) return false;
    it->second.binding.set(value);
    return true;
  }
  plain_entry(key).value = value;
  return true;
}

void VarStore::release(std::string_view name) {
  auto it = entries_.find(canonical(name));
  if (it == entries_.end()) return;
  if (!it->second.bound) {
    entries_.erase(it);
  } else if (it->second.binding.release) {
    it->second.binding.release();
  }
}

void VarStore::release_all() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.bound) {
      // erase() already gives the next entry, so the iterator is advanced by hand only past bound
      // entries, which stay.
      it = entries_.erase(it);
      continue;
    }
    if (it->second.binding.release) it->second.binding.release();
    ++it;
  }
}

std::vector<std::string> VarStore::names(std::string_view pattern) const {
  std::vector<std::pair<std::uint64_t, std::string>> found;
  for (const auto& [key, e] : entries_)
    if (entry_exists(e) && name_matches(key, pattern)) found.emplace_back(e.order, key);
  // The map runs alphabetically, so the creation order is restored by sorting on the order number.
  // A plain variable that was released and created again has a new number and comes last.
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  out.reserve(found.size());
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

std::string VarStore::substitute(std::string_view text) const {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    // An "&" at the end or before anything but a letter or underscore is ordinary text, as in "A &
    // B".
    if (text[i] != '&' || i + 1 >= text.size() || !is_name_start(text[i + 1])) {
      out.push_back(text[i++]);
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && is_name_char(text[end])) ++end;
    // The whole run of name characters is taken, and find() cuts it to the significant length.
    const auto v = find(text.substr(i + 1, end - i - 1));
    if (!v || !v->is_text()) {
      out.append(text.substr(i, end - i));  // left as it stands
      i = end;
      continue;
    }
    // The inserted value is not scanned again, so an "&" inside it stays as it is.
    out += v->str();
    // Only one full stop is taken: with X holding "C", "&X..TXT" becomes "C.TXT".
    i = (end < text.size() && text[end] == '.') ? end + 1 : end;
  }
  return out;
}

DbStatus VarStore::save(const std::string& dir, std::string_view file,
                         std::string_view pattern) const {
  std::vector<MemVar> vars;
  // names() has already left out variables that do not exist, so get() finds a real value for
  // each.
  for (const std::string& name : names(pattern)) vars.push_back({name, get(name)});
  return write_mem_file(dir, file, vars);
}

DbStatus VarStore::restore(const std::string& dir, std::string_view file,
                            std::string_view pattern) {
  std::vector<MemVar> vars;
  if (DbStatus st = read_mem_file(dir, file, vars); !st) return st;
  // Filtering comes before the check, so an unsuitable value under a name outside the pattern does
  // not make the restore fail.
  std::erase_if(vars, [&](const MemVar& v) { return !name_matches(v.name, pattern); });
  // Check every value against its member first, so that a refused one changes nothing.
  for (const MemVar& v : vars) {
    auto it = entries_.find(v.name);
    if (it == entries_.end() || accepts(it->second, v.value)) continue;
    const char want = letter_of(it->second.binding.type);
    // The types are named only when they differ, as in "is numeric, not date". When the type fits,
    // or the member takes any type, it was the member's own check that refused the value.
    const std::string why = want != 'U' && want != v.value.type_letter()
                                ? " is " + std::string(type_word(v.value.type_letter())) +
                                      ", not " + type_word(want)
                                : " holds a value it cannot take";
    return DbStatus::fail(DbCode::Damaged, std::string(file) + " is damaged: " + v.name + why);
  }
  // Values go in by file order, so if a name occurs twice the later one stays.
  for (const MemVar& v : vars) assign(v.name, v.value);
  return {};
}

}  // namespace zp
