/*
 * Turns keys, buttons and list presses on the pairwise comparison screen into answers, and keeps
 * rows, question panel and status line in step with the model. A change takes one path: the
 * messages of the last step are cleared, the sitting changes the results, the changed results are
 * copied into the rows, the next question is fetched and its pair made current, then the screen is
 * repainted and the lines rewritten. Later steps read what earlier ones leave in _status, _current
 * and _results_version, so the order matters. _current holds a pair number, not a place in the
 * list, and index_of converts it.
 */
#include "mvc_view/compare_controls.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/constants.h"
#include "model.h"
#include "mvc_view/frame_compare.h"
#include "mvc_view/table_row.h"

namespace ordinex {

namespace {

// The current pair's result button.
constexpr const char* current_background = "gold";

// Key sequences and what they do. Screen keys work on every focusable widget of the
// screen; pair keys only on the list of pairs (a focused button keeps Space for itself).
struct KeyBinding {
  // A Tk event pattern, used both to bind the key and, in the destructor, to unbind it.
  const char* sequence;
  // The word passed to on_key; a word that on_key doesn't compare against does nothing there.
  const char* what;
};
// Tk tells z from Z in a pattern, and Z arrives with Shift held or Caps Lock on, so both cases are
// listed.
const KeyBinding screen_keys[] = {
    {"<Escape>", "done"},          {"<Control-z>", "undo"}, {"<Control-Z>", "redo"},
    {"<Control-Shift-z>", "redo"}, {"<Control-y>", "redo"}, {"<Control-Y>", "redo"},
};
// The digits need the KeyPress- prefix: a bare <1> means mouse button 1 to Tk.
const KeyBinding pair_keys[] = {
    {"<Left>", "left"},        {"<KeyPress-1>", "left"},
    {"<KP_1>", "left"},        {"<Right>", "right"},
    {"<KeyPress-2>", "right"}, {"<KP_2>", "right"},
    {"<space>", "undecided"},  {"<KeyPress-0>", "undecided"},
    {"<KP_0>", "undecided"},   {"<Up>", "up"},
    {"<Down>", "down"},
};

std::string zeta_text(double zeta) {
  char text[64];
  std::snprintf(text, sizeof text, "Kendall's zeta: %.3f", zeta);
  return text;
}

}  // namespace

// The order of the steps counts: bind_keys tags the panel's three buttons and the line's four, so
// both the panel and the line must exist before it runs. The sitting works through _editor, which
// is therefore declared, and so built, ahead of it.
CompareControls::CompareControls(FrameCompare& screen, const tk::Widget& done,
                                 const tk::Widget& sort)
    : _screen(screen), _editor(screen.model()), _guided(screen.model(), _editor) {
  _panel = std::make_unique<CompareQuestionPanel>(
      screen, FrameCompare::panel_row,
      CompareQuestionPanel::Actions{[this] { answer_current(1); }, [this] { answer_current(0); },
                                    [this] { not_sure(); }},
      screen.names());
  build_line(screen.subframe());
  bind_keys(done, sort);
}

CompareControls::~CompareControls() {
  // Without an interpreter there is nothing left to unbind, and asking for one here must be
  // avoided.
  if (!tk::Interp::exists()) return;
  auto& interp = tk::Interp::get();
  // Binding an empty script removes the binding. The bindings belong to tags, not widgets, so they
  // would outlive the widgets and go on calling _command; they go first, the command last.
  for (const auto& key : screen_keys) interp.try_call({"bind", _screen_tag, key.sequence, ""});
  for (const auto& key : pair_keys) interp.try_call({"bind", _pair_tag, key.sequence, ""});
  for (const char* enter : {"<Return>", "<KP_Enter>"})
    interp.try_call({"bind", _button_tag, enter, ""});
  interp.delete_command(_command);
}

void CompareControls::build_line(const tk::Widget& parent) {
  _line = tk::Widget::create("frame", parent, {}, "controls");
  // Tab follows stacking order: the line, seen above the list of pairs, comes before it.
  tk::Interp::get().call({"lower", _line.path(), _screen.scrollable().path()});
  _line.grid({"-row", std::to_string(FrameCompare::controls_row), "-column", "0", "-columnspan",
              "4", "-sticky", "w", "-pady", "4"});
  _screen.names().set_name(_line, "compare-controls");
  // The lines that the controls flow into; made first, so that the controls stack above
  // them (and Tab meets the controls in the order made).
  for (auto& row : _flow_rows) row = tk::Widget::create("frame", _line, {}, "row");
  // Labels start empty; update_lines and fill write their texts later.
  auto label = [&](const std::string& name) {
    auto widget = tk::Widget::create("label", _line, {"-text", "", "-anchor", "w"}, "l");
    _screen.names().set_name(widget, name);
    return widget;
  };
  _progress = label("compare-progress");
  _triads = label("compare-triads");
  _zeta = label("compare-zeta");
  _show_triad =
      make_button("Show a circular triad", "compare-show-triad", [this] { show_triad(); });
  _fill = make_button("Fill implied pairs", "compare-fill", [this] { fill(); });
  _undo = make_button("Undo", "compare-undo", [this] { undo(); });
  _redo = make_button("Redo", "compare-redo", [this] { redo(); });
  _fill_result = label("compare-fill-result");
  // The screen is as wide as the window; it calls flow again when that changes.
  flow(tk::Widget::root().winfo_int("width") - 2 * FrameCompare::side_margin);
}

// Lays the controls out left to right in the order made, starting a new line where the
// next one would pass the screen's width, so that none is cut off in a narrow window.
// The result of a fill stands on a line of its own below.
void CompareControls::flow(int screen_width) {
  // The usable width, kept at 1 or more so that a very narrow or not yet sized window still gives
  // a valid layout.
  const int room = std::max(1, screen_width - 2 * (Constants::frame_borderwidth + 4));
  std::vector<std::vector<const tk::Widget*>> lines(1);
  int used = 0;
  for (const tk::Widget* w : {&_progress, &_triads, &_zeta, &_show_triad, &_fill, &_undo, &_redo}) {
    // The requested width plus the 4 pixels of padding that pack puts on each side below.
    const int width = w->winfo_int("reqwidth") + 2 * 4;
    // A control wider than the room still gets a line, because an empty line never wraps. With
    // room for 300 and widths of 120, 100 and 110, the first two make 220 and stay together; the
    // third would make 330 and starts a new line. The size check keeps the line index within
    // _flow_rows.
    if (used > 0 && used + width > room && lines.size() < _flow_rows.size()) {
      lines.emplace_back();
      used = 0;
    }
    lines.back().push_back(w);
    used += width;
  }
  // The same split as last time needs no repacking. The pointers compared are to this object's own
  // members, so they stay valid between calls.
  if (lines == _flowed) return;
  _flowed = lines;
  auto& interp = tk::Interp::get();
  // All rows are taken out first, so that a row no longer needed disappears and the fill result
  // can be packed last, below the others.
  for (const auto& row : _flow_rows) row.pack_forget();
  _fill_result.pack_forget();
  for (size_t i = 0; i < lines.size(); ++i) {
    for (const tk::Widget* w : lines[i])
      interp.call({"pack", w->path(), "-in", _flow_rows[i].path(), "-side", "left", "-padx", "4"});
    _flow_rows[i].pack({"-side", "top", "-anchor", "w"});
  }
  _fill_result.pack({"-side", "top", "-anchor", "w", "-padx", "4"});
}

// The button is a child of _line, not of a flow row, so flow can move it between rows with pack
// -in without making it again.
tk::Widget CompareControls::make_button(const std::string& text, const std::string& name,
                                        std::function<void()> action) {
  auto button = tk::Widget::create("button", _line, {"-text", text, "-height", "1"}, "b");
  button.set_command(std::move(action));
  _screen.names().set_name(button, name);
  return button;
}

void CompareControls::bind_keys(const tk::Widget& done, const tk::Widget& sort) {
  auto& interp = tk::Interp::get();
  // The list's viewport takes the keyboard focus on behalf of all pairs; on_show and show_triad
  // hand it over.
  _holder = _screen.scrollable().viewport();
  // A ring shows when the list holds the focus (frames draw none by default).
  _holder.configure({"-takefocus", "1", "-highlightthickness", "2"});
  _command = interp.add_command(
      [this](const tk::Args& args) { return args.empty() ? std::string() : on_key(args[0]); },
      _line.path());
  // The line's widget path makes the tag names unique, so two such screens don't share bindings.
  _screen_tag = "CompareKeys" + _line.path();
  _pair_tag = "ComparePairKeys" + _line.path();
  // "break": a key the screen takes goes no further (Space would press a button).
  for (const auto& key : screen_keys)
    interp.call({"bind", _screen_tag, key.sequence, tk::script({_command, key.what}) + "; break"});
  for (const auto& key : pair_keys)
    interp.call({"bind", _pair_tag, key.sequence, tk::script({_command, key.what}) + "; break"});
  // Enter presses the focused button: bound once on a tag of the buttons, not per button.
  _button_tag = "CompareButtons" + _line.path();
  for (const char* enter : {"<Return>", "<KP_Enter>"})
    interp.call({"bind", _button_tag, enter, "%W invoke; break"});
  add_tags(_holder, true);
  for (const auto& button : {done, sort, _show_triad, _fill, _undo, _redo, _panel->left(),
                             _panel->right(), _panel->not_sure()})
    add_tags(button, false);
}

// The screen's tags go first, so that their "break" keeps the class bindings out.
void CompareControls::add_tags(const tk::Widget& widget, bool pair_keys_too) const {
  auto& interp = tk::Interp::get();
  // The existing tags are kept and ours put in front. The list of pairs ends up with the pair tag,
  // the screen tag, then its own tags; a button with the button tag, the screen tag, then its own.
  std::vector<std::string> tags = interp.call_list({"bindtags", widget.path()});
  tags.insert(tags.begin(), _screen_tag);
  if (pair_keys_too)
    tags.insert(tags.begin(), _pair_tag);
  else
    tags.insert(tags.begin(), _button_tag);
  tk::Args words{"bindtags", widget.path()};
  // bindtags expects the tags as one list argument, so they are quoted into a single word rather
  // than appended one by one.
  std::string list = tk::script(tk::Args(tags.begin(), tags.end()));
  words.push_back(list);
  interp.call(words);
}

std::string CompareControls::on_key(const std::string& what) {
  // Keys that arrive while the screen isn't mapped are ignored, so a hidden screen can't change
  // answers.
  if (!_screen.winfo_int("ismapped")) return {};
  if (what == "left")
    answer_current(1);
  else if (what == "right")
    answer_current(0);
  else if (what == "undecided")
    not_sure();
  else if (what == "up")
    move(-1);
  else if (what == "down")
    move(1);
  else if (what == "undo")
    undo();
  else if (what == "redo")
    redo();
  else if (what == "done")
    _screen.on_done();
  return {};
}

void CompareControls::on_show() {
  _results_version = _screen.model().comps.results_version();  // the screen read the rows
  // A new criterion starts its walk through the triads from the beginning.
  _triad_from = 0;
  clear_step_lines();
  _current = -1;
  _guided.begin(_screen.critid());
  // This choice stands only if the sitting has no question: the first undecided pair, else the
  // first pair, else none for an empty table. follow_guide below replaces it when there is a
  // question.
  int index = next_undecided(0);
  if (index < 0 && !_screen.table().empty()) index = 0;
  if (index >= 0) make_current(_screen.table()[index]->row());
  follow_guide();
  _screen.repaint();
  update_lines();
  tk::Interp::get().call({"focus", _holder.path()});
}

void CompareControls::on_layout() {
  if (_plain_background.empty() && !_screen.shown_pairs().empty()) {
    // The button's default colour, from its option table.
    const PairSlot* slot = _screen.slot_of(_screen.shown_pairs().front());
    // Tk answers configure for one option with five items: option, database name, class, default
    // and current value. Item 3 is the default, so it is right even if the button is coloured at
    // the moment. It is read once and kept.
    auto spec = tk::Interp::get().call_list({slot->button().path(), "configure", "-background"});
    _plain_background = spec.size() > 3 ? spec[3] : "#d9d9d9";
  }
  for (int r : _screen.shown_pairs()) {
    const PairSlot* slot = _screen.slot_of(r);
    // A pair without a slot has no button to mark.
    if (!slot) continue;
    const bool current = r == _current;
    slot->mark(current ? "solid" : "raised", current ? current_background : _plain_background);
  }
}

void CompareControls::press(std::size_t index) {
  const auto& table = _screen.table();
  if (index >= table.size()) return;
  CompRow& row = *table[index];
  // The pressed pair becomes current without scrolling, as it was pressed in view; answer_row may
  // then move on to the next question.
  _current = row.row();
  answer_row(row, CompRow::next_result(row.result()));
}

void CompareControls::answer_current(std::optional<int> result) {
  if (!result) {
    not_sure();
    return;
  }
  // With no current pair the index is -1 and the answer is dropped.
  int index = index_of(_current);
  if (index < 0) return;
  answer_row(*_screen.table()[index], result);
}

// The message lines are cleared before the answer, since a conflict it reports is written into the
// panel straight away and has to survive the rest of the step.
void CompareControls::answer_row(CompRow& row, std::optional<int> result) {
  clear_step_lines();
  const AnswerReport report = _guided.answer(row.leftid(), row.rightid(), result);
  if (!report.conflict.empty() && result) {
    // 1 means the left task is better, so the better task's name goes first and the worse one
    // second; for 0 the two are swapped.
    const bool left = *result == 1;
    const auto& names = _screen.model().tasks;
    _panel->set_conflict(CompareQuestionPanel::conflict_text(
        names.name_for(left ? row.leftid() : row.rightid()),
        names.name_for(left ? row.rightid() : row.leftid()), names_of(report.conflict, " > ")));
  }
  reload_results();
  follow_guide();
  after_change();
}

void CompareControls::not_sure() {
  // Applies to the sitting's question, which need not be the current pair if the user has moved
  // away with Up or Down. Without a question it does nothing.
  if (!_status.question) return;
  clear_step_lines();
  _guided.not_sure(_status.question->leftid, _status.question->rightid);
  follow_guide();
  after_change();
}

void CompareControls::follow_guide() {
  // _status is refreshed only here, so this must run after each change to the sitting and before
  // update_lines, which shows its question and counts.
  _status = _guided.status();
  if (!_status.question) return;
  int index = index_of_compid(_status.question->compid);
  if (index >= 0) make_current(_screen.table()[index]->row());
}

void CompareControls::clear_step_lines() {
  _fill_result.configure({"-text", ""});
  _panel->set_conflict("");
}

// The question line says what kind of question the panel shows: a re-ask or a check only
// while the current pair is the one the guide asks.
void CompareControls::update_question_line() {
  using Ask = CompareQuestionPanel::Ask;
  // A plain question unless the current pair is the one asked; moving to another pair therefore
  // drops the re-ask or check wording.
  Ask ask = Ask::pair;
  std::string better, worse;
  const int index = index_of(_current);
  if (_status.question && index >= 0 &&
      _screen.table()[index]->compid() == _status.question->compid) {
    const SittingQuestion& q = *_status.question;
    if (q.kind == SittingQuestion::Kind::check) ask = Ask::check;
    if (q.kind == SittingQuestion::Kind::reask) {
      ask = Ask::reask;
      better = _screen.model().tasks.name_for(q.betterid);
      worse = _screen.model().tasks.name_for(q.worseid);
    }
  }
  _panel->set_question(CompareQuestionPanel::question_text(_screen.crit(), ask, better, worse));
}

// Puts the joint between names only: tasks A, B and C with " > " give "A > B > C", and an empty
// list gives an empty text.
std::string CompareControls::names_of(const std::vector<std::string>& taskids,
                                      const char* joint) const {
  std::string text;
  for (const std::string& taskid : taskids) {
    if (!text.empty()) text += joint;
    text += _screen.model().tasks.name_for(taskid);
  }
  return text;
}

void CompareControls::move(int step) {
  int index = index_of(_current);
  if (index < 0) return;
  // Stops at either end instead of wrapping: in a list of 10, a step of 1 from index 9 gives 10
  // and is clamped to 9. A valid index means the list isn't empty, so the upper bound is at least
  // 0.
  int target = std::clamp(index + step, 0, static_cast<int>(_screen.table().size()) - 1);
  make_current(_screen.table()[target]->row());
  _screen.repaint();
  update_panel();
}

void CompareControls::undo() {
  // The sitting returns the id of the pair the step changed, or nothing when there was no step to
  // take back; then the screen is left untouched.
  const std::optional<std::string> changed = _guided.undo();
  if (!changed) return;
  after_step(*changed);
}

void CompareControls::redo() {
  const std::optional<std::string> changed = _guided.redo();
  if (!changed) return;
  after_step(*changed);
}

// After an undo or redo the guide's next question becomes current, so that the panel never
// offers a decided pair unlabelled; with no question left, the pair the step changed.
void CompareControls::after_step(const std::string& changed) {
  clear_step_lines();
  reload_results();
  follow_guide();
  if (!_status.question) {
    int index = index_of_compid(changed);
    if (index >= 0) make_current(_screen.table()[index]->row());
  }
  after_change();
}

int CompareControls::fill() {
  clear_step_lines();
  int filled = _guided.fill();
  if (filled > 0) reload_results();
  follow_guide();
  after_change();
  // Written last, because clear_step_lines at the top empties this same label.
  _fill_result.configure({"-text", std::to_string(filled) + " implied pairs filled"});
  return filled;
}

void CompareControls::show_triad() {
  auto pair = _editor.triad_pair(_screen.critid(), _triad_from);
  if (!pair) return;
  // Remembers where the search goes on, so the next press shows another triad rather than the same
  // one.
  _triad_from = pair->next;
  int index = index_of_compid(pair->compid);
  if (index >= 0) make_current(_screen.table()[index]->row());
  const auto& ids = pair->taskids;
  // The first task is repeated at the end to show the circle closing, as in "A > B > C > A".
  _panel->set_conflict(names_of({ids[0], ids[1], ids[2], ids[0]}, " > "));
  _screen.repaint();
  update_panel();
  tk::Interp::get().call({"focus", _holder.path()});
}

int CompareControls::index_of(int r) const { return _screen.index_of_pair(r); }

// Pair r is the r-th comparison of the criterion's map.
int CompareControls::index_of_compid(const std::string& compid) const {
  const auto& table = _screen.table();
  // The quick way: the comparison's position in the model is taken as the pair number and looked
  // up in the list. The id is compared before the result is trusted; on a mismatch the scan below
  // decides.
  const std::optional<std::size_t> position =
      _screen.model().comps.position_of(_screen.critid(), compid);
  if (position) {
    const int index = _screen.index_of_pair(static_cast<int>(*position));
    if (index >= 0 && table[index]->compid() == compid) return index;
  }
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i]->compid() == compid) return static_cast<int>(i);
  return -1;
}

// Visits each row once: with 5 rows and start 3 the order is 3, 4, 0, 1, 2. An empty table skips
// the loop, so the remainder is never taken by 0.
int CompareControls::next_undecided(std::size_t start) const {
  const auto& table = _screen.table();
  const std::size_t n = table.size();
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t i = (start + k) % n;
    if (!table[i]->result()) return static_cast<int>(i);
  }
  return -1;
}

// Takes a pair number, not a display index; callers holding an index pass the row's row(). A
// negative number means no current pair and scrolls nothing.
void CompareControls::make_current(int r) {
  _current = r;
  if (r >= 0) _screen.see_pair(r);
}

void CompareControls::reload_results() {
  const auto& comps = _screen.model().comps;
  // Equal versions mean the rows already show the model's results.
  if (comps.results_version() == _results_version) return;
  // No value means the changes since that version can't be listed pair by pair, so all rows are
  // read again.
  const auto stored = _editor.stored_since(_screen.critid(), _results_version);
  if (!stored) {
    reload_all_results();
    return;
  }
  const auto& table = _screen.table();
  for (const auto& [compid, result] : *stored) {
    const int index = index_of_compid(compid);
    if (index >= 0) table[index]->set_result(result);
  }
  // Set only after the rows have been updated, since stored_since above needs the old version.
  _results_version = comps.results_version();
}

// Results by pair number r, in the order the model lists the criterion's comparisons.
void CompareControls::reload_all_results() {
  _results_version = _screen.model().comps.results_version();
  std::vector<std::optional<int>> results;
  for (const auto& item : _screen.model().comps.comps_for_crit(_screen.critid()).items()) {
    const auto& value = item.value();
    // A null result is an undecided pair and becomes an empty optional, which is distinct from 0,
    // the right task being better.
    results.push_back(value.is_null() ? std::nullopt
                                      : std::optional<int>(value.template get<int>()));
  }
  // Rows may be sorted differently from the model, so each picks its result by pair number. A
  // number past the end leaves the row as it is.
  for (const auto& row : _screen.table())
    if (static_cast<std::size_t>(row->row()) < results.size()) row->set_result(results[row->row()]);
}

void CompareControls::after_change() {
  _screen.repaint();
  update_lines();
}

void CompareControls::update_lines() {
  const std::string& critid = _screen.critid();
  auto progress = _editor.progress(critid);
  _progress.configure({"-text", std::to_string(progress.decided) + " of " +
                                    std::to_string(progress.total) + " pairs decided"});
  auto consistency = _editor.consistency(critid);
  // Kept for update_panel, called at the end of this method and also by move and show_triad, which
  // don't count the triads again.
  _triad_count = consistency.triads;
  _triads.configure(
      {"-text", std::to_string(consistency.triads) +
                    (consistency.triads == 1 ? " circular triad" : " circular triads")});
  _zeta.configure({"-text", zeta_text(consistency.zeta)});
  _show_triad.configure({"-state", consistency.triads > 0 ? "normal" : "disabled"});
  _undo.configure({"-state", _editor.can_undo(critid) ? "normal" : "disabled"});
  _redo.configure({"-state", _editor.can_redo(critid) ? "normal" : "disabled"});
  update_panel();
}

void CompareControls::update_panel() {
  // Whether the sitting still has a question; it affects both the count text and how the panel
  // shows the pair.
  const bool open = _status.question.has_value();
  _panel->set_count(
      CompareQuestionPanel::count_text(open, _status.bound, _status.undecided, _triad_count));
  update_question_line();
  int index = index_of(_current);
  // Without a current pair the panel is emptied, and the table must not be indexed with -1.
  if (index < 0) {
    _panel->set_pair("", "", false);
    return;
  }
  const CompRow& row = *_screen.table()[index];
  _panel->set_pair(row.leftname(), row.rightname(), open);
}

}  // namespace ordinex
