/*
 * Lays out an editable grid of criteria and checks each field through Tk's validation hooks. An
 * edit reaches CritRow::_check_data(), which hands the text to the check for its field; accepted
 * text goes straight into the model, and messages and button states travel through the table to
 * its parent. A row's sort key is separate from the percentage it shows: accepted raw ranks
 * refresh the labels, while the keys and the order wait for FrameCritTable::update(). Call init()
 * first, since it supplies the parent and the title row.
 */
#include "mvc_view/frame_crit_table.h"

#include <algorithm>
#include <cmath>

#include "mvc_model/model_criteria.h"
#include "mvc_view/dlgbox_wrapper.h"
#include "mvc_view/entry_text.h"
#include "mvc_view/frame_criteria.h"

namespace ordinex {

namespace {

// Rounds to whole percent, halves upwards: 0.125 shows as 13. Rounding is done row by row, so the
// column need not add up to 100; three ranks of a third show 33 each.
std::string percent(double rank) { return std::to_string(std::lround(rank * 100)); }

// The raw rank typed, when it is decimal digits only with a value from 1 to 5.
std::optional<int> valid_rawrank(const std::string& val) {
  if (val.empty() ||
      !std::all_of(val.begin(), val.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  // Leading zeros are skipped, so "003" leaves one digit and gives 3, while "10" leaves two and is
  // refused. Only one digit is ever converted, so a very long input cannot overflow.
  auto digits = val.find_first_not_of('0');
  if (digits == std::string::npos || val.size() - digits > 1)
    return std::nullopt;  // 0, or 10 and more
  int value = val[digits] - '0';
  if (value < 1 || value > 5) return std::nullopt;
  return value;
}

}  // namespace

// ---- CritTitleRow -------------------------------------------------------------------------

void CritTitleRow::create() {
  for (size_t col = 0; col < FrameCritTable::columns.size(); ++col) {
    const auto& column = FrameCritTable::columns[col];
    auto label = tk::Widget::create(
        "label", _table_frame,
        {"-text", column.title, "-width", std::to_string(column.width), "-justify", column.justify,
         "-background", "lightblue", "-font", ScreenHost::title_font, "-relief", "ridge"},
        "t");
    _cells.push_back(Cell{label});
  }
}

// ---- CritRow ------------------------------------------------------------------------------

CritRow::CritRow(FrameCritTable& table, int row, std::string critid)
    : TableRow(table, row), _table(table), _critid(std::move(critid)) {
  // Taken here because create() fills the rank label from the sort key.
  _sort_key = _table.crits().rank(_critid);
}

void CritRow::create() {
  auto& crits = _table.crits();
  // In init() the title holds row 0, so the first criterion gets row 1 and its name entry is
  // called "crittable-name-0".
  const std::string n = std::to_string(_row - 1);

  auto del = tk::Widget::create("button", _table_frame,
                                {"-text", "*", "-height", "1", "-font", ScreenHost::font}, "d");
  // Captures the table and a copy of the id, not this row, because on_del_pressed() erases the row
  // while the press is still being handled.
  del.set_command([table = &_table, critid = _critid] { table->on_del_pressed(critid); });
  auto rank = tk::Widget::create("label", _table_frame,
                                 {"-text", percent(_sort_key), "-justify", "center", "-relief",
                                  "ridge", "-font", ScreenHost::font},
                                 "k");
  auto name = make_checked("entry", {"-justify", "left"}, crits.name_for(_critid), "name");
  auto rawrank = make_checked(
      "spinbox",
      {"-from", "1", "-to", "5", "-width", "1", "-justify", "center", "-relief", "ridge"},
      std::to_string(crits.rawrank(_critid)), "rawrank");
  auto context = make_checked("entry", {"-justify", "left"}, crits.context(_critid), "context");

  // The order is relied on elsewhere by index: show_rank() takes cell 1, on_name_left() and
  // focus_name() take cell 2. It also has to match FrameCritTable::columns.
  _cells = {Cell{del}, Cell{rank}, Cell{name}, Cell{rawrank}, Cell{context}};
  const char* names[] = {"del", "rank", "name", "rawrank", "context"};
  for (size_t i = 0; i < _cells.size(); ++i)
    _table.names().set_name(_cells[i].widget, std::string("crittable-") + names[i] + "-" + n);
}

// The first text goes in before validation is switched on, so filling runs no check.
tk::Widget CritRow::make_checked(const std::string& type, const tk::Args& options,
                                 const std::string& text, const std::string& field) {
  tk::Args all = options;
  all.insert(all.end(), {"-font", ScreenHost::font});
  auto widget = tk::Widget::create(type, _table_frame, all, type == "spinbox" ? "r" : "e");
  // A spinbox starts out holding its -from value. Without the delete, a stored raw rank of 3 would
  // read "31".
  widget.call({"delete", "0", "end"});
  widget.call({"insert", "0", text});
  // The command holds a pointer to this row, so the row must keep its address while the widget
  // lives. The table owns rows through unique_ptr, so sorting moves the pointers and not the rows.
  std::string check = tk::Interp::get().add_command(
      [this, field](const tk::Args& a) {
        return validate_always_accept("criteria check",
                                      [&] { _check_data(_critid, field, a.at(0), a.at(1)); });
      },
      widget.path());
  widget.configure({"-validate", "all", "-validatecommand", tk::script({check, "%P", "%V"})});
  if (field == "name") on_entry_left(widget, [this] { on_name_left(); });
  return widget;
}

// Once the person leaves the name entry, it shows the stored name again, so that a
// rejected name never stands in the table beside the one the model keeps.
void CritRow::on_name_left() {
  // The notice also takes the place of a warning about the rejected name and enables Done again.
  if (auto kept = put_back_stored_name(_table.crits(), _critid, _cells.at(2).widget))
    _table.show_notice("criteria name kept as \"" + *kept + "\"");
}

// Renews the sort key as well as the label, so the next redraw() may move the row.
void CritRow::update() {
  _sort_key = _table.crits().rank(_critid);
  show_rank();
}

// Reads the model rather than the sort key, so the label can run ahead of the row's place.
// Unchanged labels are not configured, as show_ranks() comes through here for every row after a
// single edit.
void CritRow::show_rank() {
  const std::string text = percent(_table.crits().rank(_critid));
  const tk::Widget& label = _cells.at(1).widget;
  if (label.cget("-text") != text) label.configure({"-text", text});
}

// A check run by a change of focus that passes clears a warning but leaves a notice of a
// name kept (which the focus change into the next field would otherwise wipe at once).
void CritRow::_check_data(const std::string& critid, const std::string& field,
                          const std::string& val, const std::string& reason) {
  // A focus change on a name that is already stored stops here and leaves the message line alone.
  // If raw rank 9 was just refused, moving into such a name entry keeps the warning up and Done
  // disabled.
  if (field == "name" && is_focus_check(reason) && strip(val) == _table.crits().name_for(_critid))
    return;
  bool ok = true;
  if (field == "rawrank") ok = check_rawrank(val);
  // A context has no rule to break, so ok stays true.
  if (field == "context") check_context(val);
  if (field == "name") ok = check_name(val);
  (void)critid;  // the row's own criterion; kept for the check's signature
  if (ok) {
    // A keystroke passes false here and wipes a notice too; only focus changes spare it.
    _table.clear_warning(is_focus_check(reason));
    _table.update_results();
  }
}

// Empty text passes without a warning and without a write, so the field can be cleared before a
// new digit is typed. The model keeps the old weight meanwhile.
bool CritRow::check_rawrank(const std::string& val) {
  auto& crits = _table.crits();
  if (auto value = valid_rawrank(val)) {
    // Compares values, not text: "03" over a stored 3 changes nothing and leaves Update as it was.
    if (*value != crits.rawrank(_critid)) {
      _table.enable_update_btn();
      // Has to come before show_ranks(), which reads the ranks back from the model.
      crits.set_rawrank(_critid, *value);
      _table.show_ranks();  // every share changes with one weight
    }
  } else if (!val.empty()) {
    _table.set_warning("rawrank must be an integer between 1 and 5");
    return false;
  }
  return true;
}

// Compared before stripping: a trailing blank enables Update and stores the same text.
void CritRow::check_context(const std::string& val) {
  auto& crits = _table.crits();
  if (val != crits.context(_critid)) {
    _table.enable_update_btn();
    crits.set_context(_critid, strip(val));
  }
}

// Returns false after raising a warning, and the model then keeps the last accepted name.
// Acceptance works per keystroke, so the beginnings of a longer name are stored one after another
// as it is typed.
bool CritRow::check_name(const std::string& val) {
  auto& crits = _table.crits();
  const std::string name = strip(val);
  bool ok = true;
  if (name.empty()) {
    _table.set_warning("criteria name must be 1 character or longer");
    ok = false;
  } else if (char_count(name) > max_name_length) {
    _table.set_warning("criteria name must be 35 characters or shorter");
    ok = false;
  }
  // The criterion's own name is left out of the duplicate test, or it would clash with itself.
  if (name != crits.name_for(_critid)) {
    // With another criterion called "Cost", typing "Costs" warns at "Cost" while the model still
    // holds "Cos"; the final "s" makes the name unique and it is stored.
    if (crits.exists(name)) {
      _table.set_warning("\"" + name + "\" is a duplicate, criteria names must be unique");
      ok = false;
    } else if (ok) {
      _table.enable_update_btn();
      crits.update(_critid, name);
      _table.update_results();
    }
  }
  return ok;
}

// ---- FrameCritTable -----------------------------------------------------------------------

FrameCritTable::FrameCritTable(ModelCriteria& crits, ScreenHost& host, const tk::Widget& master,
                               const tk::Args& options)
    : RowTable(host, master, options, "ct",
               {"crittable",
                {"crittable-del-", "crittable-rank-", "crittable-name-", "crittable-rawrank-",
                 "crittable-context-"},
                ""}),
      _crits(crits) {}

void FrameCritTable::init(FrameCriteria* parent) {
  _parent = parent;
  auto title = std::make_unique<CritTitleRow>(*this, 0);
  title->create();
  append(std::move(title));
  for (const auto& critid : _crits.ids()) {
    auto row = std::make_unique<CritRow>(*this, static_cast<int>(_table.size()), critid);
    row->create();
    append(std::move(row));
  }
  // The name and context entries take the width the window gives the table.
  auto& interp = tk::Interp::get();
  // Spare width is split one to two: of 90 extra pixels the name gets 30 and the context 60.
  interp.call({"grid", "columnconfigure", path(), "2", "-weight", "1"});
  interp.call({"grid", "columnconfigure", path(), "4", "-weight", "2"});
  redraw();
  update_screen();
}

// All sort keys are renewed before the sort, so no row is placed by an old one. The cast passes
// over the title row, which has no criterion.
void FrameCritTable::update() {
  for (auto& row : _table)
    if (auto* crit = dynamic_cast<CritRow*>(row.get())) crit->update();
  redraw();
  update_screen();
}

void FrameCritTable::show_ranks() {
  for (auto& row : _table)
    if (auto* crit = dynamic_cast<CritRow*>(row.get())) crit->show_rank();
}

// The criterion must already be in the model, because the row's constructor and create() read its
// rank, name, raw rank and context.
void FrameCritTable::add_crit(const std::string& critid) {
  auto row = std::make_unique<CritRow>(*this, static_cast<int>(_table.size()) + 1, critid);
  row->create();
  append(std::move(row));
}

void FrameCritTable::on_del_pressed(std::string critid) {
  const std::string name = _crits.name_for(critid);
  if (!_host.dialogs().del_crit_confirm(*this, name)) return;
  // Searches by id, since sorting changes a row's position.
  auto it = std::find_if(_table.begin(), _table.end(), [&](const auto& row) {
    auto* crit = dynamic_cast<CritRow*>(row.get());
    return crit && crit->critid() == critid;
  });
  if (it != _table.end()) {
    (*it)->destroy_cells();
    _table.erase(it);
  }
  // The row must be gone by now: delete_crit() removes the criterion and then refreshes this
  // table, and a leftover row would ask the model for the rank of a removed id.
  if (_parent) _parent->delete_crit(critid);
}

// Does nothing for an id without a row. After add_crit(), call update() first so that the new row
// has been placed before it is scrolled to.
void FrameCritTable::focus_name(const std::string& critid) {
  for (const auto& row : _table) {
    auto* crit = dynamic_cast<CritRow*>(row.get());
    if (!crit || crit->critid() != critid) continue;
    see_row(crit->row() - 1);
    update_screen();
    focus_and_select(crit->cells().at(2).widget);
    return;
  }
}

// Sorts before the refresh so that the viewport works from the new order.
void FrameCritTable::redraw() {
  sort_rows_by_key(_table);
  _viewport->refresh();
}

// This and the three functions below do nothing until init() has set the parent.
void FrameCritTable::enable_update_btn() {
  if (_parent) _parent->enable_update_btn();
}

void FrameCritTable::set_warning(const std::string& msg) {
  if (_parent) _parent->set_warning(msg);
}

void FrameCritTable::clear_warning(bool keep_notice) {
  if (_parent) _parent->clear_warning(keep_notice);
}

void FrameCritTable::show_notice(const std::string& msg) {
  if (_parent) _parent->show_notice(msg);
}

}  // namespace ordinex
