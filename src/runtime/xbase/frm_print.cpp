// The report form printer: lays out each record as a block of lines and
// places blocks on pages.
#include "runtime/xbase/frm_print.h"

#include <algorithm>
#include <vector>

#include "runtime/values/value.h"

namespace zp {

namespace {

using Lines = std::vector<std::string>;

// Cuts the text at each semicolon and keeps empty parts, so "a;;b" gives "a", "" and "b", and "a;"
// gives "a" and "". An empty text gives one empty part, not none; a caller that wants no lines for
// it must test first, as start_page does.
std::vector<std::string> split_semicolons(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(';', from);
    parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return parts;
    from = at + 1;
  }
}

// A field named by an expression, or a failure naming the expression.
DbStatus field_of(const WorkArea& area, const std::string& expression, int& index) {
  // The index is written before the test, so on failure the caller's variable holds a negative
  // number.
  index = area.field_index(alltrim(expression));
  if (index >= 0) return DbStatus::success();
  return DbStatus::fail(DbCode::BadArgument,
                        "The report form's expression \"" + expression + "\" is not a field of the table");
}

// The output of a report that walks its records in batches: the walk lets
// go of its lock before every line and eject, which may go to a slow device
// or to the screen.
class WalkOutput : public ReportOutput {
 public:
  WalkOutput(BatchedWalk& walk, ReportOutput& out) : walk_(walk), out_(out) {}
  void line(std::string_view text) override {
    walk_.pause();
    out_.line(text);
  }
  void eject() override {
    walk_.pause();
    out_.eject();
  }

 private:
  BatchedWalk& walk_;
  ReportOutput& out_;
};

// Pages open lazily: headings go out only when a block needs them, so an eject by itself never
// starts a page. The form is held by reference and must outlive the printer, and numeric needs one
// entry per column.
class PagePrinter {
 public:
  PagePrinter(const ReportForm& form, std::string date, std::vector<bool> numeric, ReportOutput& out)
      : form_(form), date_(std::move(date)), numeric_(std::move(numeric)), out_(out),
        indent_(static_cast<std::size_t>(form.left_margin), ' ') {}

  // Prints the lines on the current page, starting a page first when none is
  // open, or when they do not fit on what is left of this one.
  void block(const Lines& lines) {
    // A plain report has no page length: neither test below ejects for it, and only eject_page
    // ends its page.
    const bool plain = (form_.options & kFrmPlain) != 0;
    if (!open_) {
      start_page();
    } else if (!plain && used_ + static_cast<int>(lines.size()) > form_.lines_per_page &&
               used_ > heading_lines_) {
      // With 58 lines per page and 56 used, a block of 2 still fits but one of 3 moves on whole.
      // The test against heading_lines_ keeps a page that has only its headings from being ejected
      // when a block is too tall for any page.
      out_.eject();
      start_page();
    }
    for (const std::string& l : lines) {
      // Reached by blocks taller than the space under the headings, which are split here. The line
      // is emitted after the new headings without another test, so each pass gets one line out.
      if (!plain && used_ >= form_.lines_per_page) {
        out_.eject();
        start_page();
      }
      emit(l);
    }
  }
  void eject_page() {
    if (!open_) return;
    out_.eject();
    open_ = false;
  }

 private:
  void emit(const std::string& text) {
    out_.line(rtrim(text.empty() ? text : indent_ + text));
    // Headings and empty lines count as well, since all of them take room on the page.
    ++used_;
  }
  void start_page() {
    open_ = true;
    used_ = 0;
    // The number runs on through the whole report; a new group does not restart it.
    ++page_;
    if (form_.options & kFrmPlain) {
      heading_lines_ = 0;
      return;
    }
    emit("Page No." + pad_left(std::to_string(page_), 6));
    emit(date_);
    const int room = form_.page_width - form_.left_margin - form_.right_margin;
    if (!form_.heading.empty())
      for (const std::string& h : split_semicolons(form_.heading)) {
        // With a page width of 80, a left margin of 8 and no right margin, room is 72, and a
        // heading of 20 characters gets a gap of 26; emit then adds the margin of 8. A heading
        // wider than the room starts at the margin.
        const int gap = std::max(0, (room - static_cast<int>(h.size())) / 2);
        emit(std::string(static_cast<std::size_t>(gap), ' ') + h);
      }
    emit("");
    std::vector<std::vector<std::string>> headings;
    std::size_t rows = 0;
    for (const FrmColumn& c : form_.columns) {
      headings.push_back(c.heading.empty() ? std::vector<std::string>{} : split_semicolons(c.heading));
      rows = std::max(rows, headings.back().size());
    }
    for (std::size_t r = 0; r < rows; ++r) {
      std::string text;
      for (std::size_t i = 0; i < form_.columns.size(); ++i) {
        // Columns with fewer heading rows than the tallest are filled with empty cells below, so
        // headings line up at the top.
        const std::string cell = r < headings[i].size() ? headings[i][r] : std::string();
        const auto w = static_cast<std::size_t>(form_.columns[i].width);
        if (i > 0) text += ' ';
        text += numeric_[i] ? pad_left(cell, w) : pad_right(cell, w);
      }
      emit(text);
    }
    emit("");
    emit("");
    // Taken after the last heading line: with no page heading and one row of column headings it is
    // 6.
    heading_lines_ = used_;
  }

  const ReportForm& form_;
  std::string date_;
  std::vector<bool> numeric_;
  ReportOutput& out_;
  std::string indent_;
  bool open_ = false;
  int used_ = 0;
  int heading_lines_ = 0;
  int page_ = 0;
};

// Walks the records once, comparing group keys with those of the record before and keeping three
// independent sets of sums. prepare must succeed, once, before run, because record looks up
// fields_ by column position.
class FormRun {
 public:
  FormRun(WorkArea& area, const ReportForm& form, bool century, const ReportRows& rows,
          PagePrinter& pages)
      : area_(area), form_(form), century_(century), rows_(rows), pages_(pages),
        group_sums_(form.columns.size(), 0.0), subgroup_sums_(form.columns.size(), 0.0),
        total_sums_(form.columns.size(), 0.0) {}

  DbStatus prepare() {
    for (const FrmColumn& c : form_.columns) {
      int index = -1;
      ZP_TRY(field_of(area_, c.content, index));
      fields_.push_back(index);
    }
    // A blank expression leaves the field at -1, which means "no grouping" to every method below.
    if (!alltrim(form_.group).empty()) ZP_TRY(field_of(area_, form_.group, group_field_));
    if (!alltrim(form_.subgroup).empty()) ZP_TRY(field_of(area_, form_.subgroup, subgroup_field_));
    return DbStatus::success();
  }

  bool any_totals() const {
    return std::any_of(form_.columns.begin(), form_.columns.end(),
                       [](const FrmColumn& c) { return c.total; });
  }

  DbStatus run() {
    ZP_TRY(area_.go_top());
    bool first = true;
    while (!area_.eof()) {
      if (rows_.keep && !rows_.keep(area_)) {
        ZP_TRY(area_.skip(1));
        continue;
      }
      // Keys come from the stored values, not from what rows_.shown would print.
      const std::string group = key_of(group_field_);
      const std::string subgroup = key_of(subgroup_field_);
      // Groups are runs of neighbouring records: keys A, B, A make three groups, so the area's
      // order matters. The first flag is needed because an empty first key equals the initial
      // group_key_.
      if (first || group != group_key_) {
        if (!first) {
          // The subgroup closes first, so its sums print above the group's. This happens even if
          // the subgroup key is unchanged, as from (A, 2) to (B, 2).
          close_subgroup();
          close_group();
        }
        group_key_ = group;
        subgroup_key_ = subgroup;
        open_group_heading(first);
        open_subgroup_heading();
      } else if (subgroup != subgroup_key_) {
        close_subgroup();
        subgroup_key_ = subgroup;
        open_subgroup_heading();
      }
      first = false;
      record();
      ZP_TRY(area_.skip(1));
    }
    // The last groups have no following record to close them.
    if (!first) {
      close_subgroup();
      close_group();
    }
    pages_.block({});  // a report without records still shows its headings
    if (any_totals()) pages_.block({"*** Total ***", sums_line(total_sums_)});
    return DbStatus::success();
  }

 private:
  std::string key_of(int field) const {
    if (field < 0) return {};
    // Trimmed, so padding neither separates two keys nor shows in the group heading.
    return alltrim(cell_text(area_.get(field), 20, area_.fields()[static_cast<std::size_t>(field)].decimals));
  }
  std::string cell_text(const Value& v, int width, int decimals) const {
    switch (v.type()) {
      case Value::Type::Numeric: return num_text(v.num(), width, decimals);
      case Value::Type::Date: return date_text(v.dat(), century_);
      case Value::Type::Character: return v.str();
      default: return v.boolean() ? ".T." : ".F.";
    }
  }
  void open_group_heading(bool first) {
    if (group_field_ < 0) return;
    // The old group's subtotal is already printed by now, so it stays on the page being ejected.
    if (!first && form_.eject_after_group) pages_.eject_page();
    pages_.block({"** " + form_.group_heading + " " + group_key_});
  }
  void open_subgroup_heading() {
    if (subgroup_field_ >= 0) pages_.block({"* " + form_.subgroup_heading + " " + subgroup_key_});
  }
  void close_subgroup() {
    if (subgroup_field_ < 0) return;
    if (any_totals()) pages_.block({"* Subsubtotal *", sums_line(subgroup_sums_)});
    // Cleared even when no column is totalled, ready for the next subgroup.
    std::fill(subgroup_sums_.begin(), subgroup_sums_.end(), 0.0);
  }
  void close_group() {
    if (group_field_ < 0) return;
    if (any_totals()) pages_.block({"** Subtotal **", sums_line(group_sums_)});
    std::fill(group_sums_.begin(), group_sums_.end(), 0.0);
  }
  std::string sums_line(const std::vector<double>& sums) const {
    std::string text;
    for (std::size_t i = 0; i < form_.columns.size(); ++i) {
      const FrmColumn& c = form_.columns[i];
      if (i > 0) text += ' ';
      // Columns without a total are filled with blanks of their width, which keeps each sum under
      // its own column.
      text += c.total ? num_text(sums[i], c.width, c.decimals)
                      : std::string(static_cast<std::size_t>(c.width), ' ');
    }
    return text;
  }
  void record() {
    std::vector<Lines> cells;
    std::size_t rows = 1;
    for (std::size_t i = 0; i < form_.columns.size(); ++i) {
      const FrmColumn& c = form_.columns[i];
      // The value shown, not the stored one, is what gets summed and printed.
      const Value v = rows_.shown ? rows_.shown(area_, fields_[i], area_.get(fields_[i]))
                                  : area_.get(fields_[i]);
      if (c.total && v.is_number()) {
        group_sums_[i] += v.num();
        subgroup_sums_[i] += v.num();
        total_sums_[i] += v.num();
      }
      cells.push_back(wrap(cell_text(v, c.width, c.decimals), v.is_text(), c.width));
      rows = std::max(rows, cells.back().size());
    }
    // Returns only after the sums are taken, so a summary report still has its totals.
    if (form_.summary_only) return;
    Lines lines;
    for (std::size_t r = 0; r < rows; ++r) {
      std::string text;
      for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) text += ' ';
        const auto w = static_cast<std::size_t>(form_.columns[i].width);
        // A column that has run out of lines is filled with blanks, so those to its right keep
        // their place.
        text += r < cells[i].size() ? pad_right(cells[i][r], w) : std::string(w, ' ');
      }
      lines.push_back(text);
    }
    // Part of the block, so it counts when deciding whether the record fits on the page.
    if (form_.double_space) lines.push_back("");
    pages_.block(lines);
  }
  // A character value runs on in pieces of the column's width; other values
  // are one line, cut to the width.
  static Lines wrap(const std::string& text, bool character, int width) {
    const auto w = static_cast<std::size_t>(width);
    if (!character) return {text.substr(0, w)};
    // Trimmed before cutting: "Smith" padded to 40 characters takes one line in a column of 10,
    // not four. A text of 25 characters takes three, of 10, 10 and 5.
    const std::string value = rtrim(text);
    Lines out;
    for (std::size_t at = 0; at < value.size(); at += w) out.push_back(value.substr(at, w));
    if (out.empty()) out.emplace_back();
    return out;
  }

  WorkArea& area_;
  const ReportForm& form_;
  bool century_;
  const ReportRows& rows_;
  PagePrinter& pages_;
  std::vector<int> fields_;
  int group_field_ = -1, subgroup_field_ = -1;
  std::string group_key_, subgroup_key_;
  std::vector<double> group_sums_, subgroup_sums_, total_sums_;
};

}  // namespace

DbStatus check_report_form(const WorkArea& area, const ReportForm& form) {
  int index = -1;
  for (const FrmColumn& c : form.columns) ZP_TRY(field_of(area, c.content, index));
  if (!alltrim(form.group).empty()) ZP_TRY(field_of(area, form.group, index));
  if (!alltrim(form.subgroup).empty()) ZP_TRY(field_of(area, form.subgroup, index));
  return DbStatus::success();
}

DbStatus print_report_form(WorkArea& area, const ReportForm& form, const std::string& date,
                           bool century, ReportOutput& out, const ReportRows& rows) {
  if (!area.used()) return DbStatus::fail(DbCode::NotOpen, "No table is open for the report");
  // Checked before any output, so a wrong field name fails without an eject or a printed line.
  ZP_TRY(check_report_form(area, form));
  std::vector<bool> numeric;
  for (const FrmColumn& c : form.columns) {
    int index = -1;
    ZP_TRY(field_of(area, c.content, index));
    numeric.push_back(area.fields()[static_cast<std::size_t>(index)].type == 'N');
  }
  BatchedWalk walk(area);
  // Both the page printer and the two ejects below go through this wrapper, so the walk pauses
  // before each of them.
  WalkOutput walk_out(walk, out);
  PagePrinter pages(form, date, numeric, walk_out);
  FormRun run(area, form, century, rows, pages);
  ZP_TRY(run.prepare());
  if (!(form.options & kFrmNoEjectBefore)) walk_out.eject();
  ZP_TRY(run.run());
  // Not reached when the run fails: a report stopped by a read error ends without this eject.
  if (form.options & kFrmEjectAfter) walk_out.eject();
  return DbStatus::success();
}

}  // namespace zp
