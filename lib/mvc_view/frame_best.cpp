/*
 * Runs a question-by-question search for the best task and shows its state. Buttons and keys end
 * in the same action methods; answers and undo steps go to _find, and refresh() then reads a new
 * status and redraws the question, the buttons and the status line from it. _status is what the
 * screen acts on: it has no question until the first show(), and an answer without a current
 * question is dropped. In the constructor, build() must come before bind_keys(), which adds tags
 * to the buttons.
 */
#include "mvc_view/frame_best.h"

#include <utility>
#include <vector>

#include "model.h"
#include "mvc_view/best_line.h"
#include "mvc_view/compare_question_panel.h"

namespace ordinex {

namespace {

constexpr const char* best_answer_font = "Arial 14 bold";

// Pairs a Tk event sequence with the word that on_key() compares to choose the action.
struct BestKey {
  const char* sequence;
  const char* what;
};
// Screen keys work on every widget of the screen; answer keys on the screen itself.
const BestKey best_screen_keys[] = {
    {"<Escape>", "done"},          {"<Control-z>", "undo"}, {"<Control-Z>", "redo"},
    {"<Control-Shift-z>", "redo"}, {"<Control-y>", "redo"}, {"<Control-Y>", "redo"},
};
// The digits are spelled with KeyPress because Tk reads a bare <1> as mouse button 1. Key 1 leads
// to answer(1), but key 2 leads to answer(0): the number passed is the result, not the key.
const BestKey best_answer_keys[] = {
    {"<Left>", "left"},   {"<KeyPress-1>", "left"},  {"<KP_1>", "left"},
    {"<Right>", "right"}, {"<KeyPress-2>", "right"}, {"<KP_2>", "right"},
    {"<space>", "skip"},  {"<KeyPress-0>", "skip"},  {"<KP_0>", "skip"},
};

}  // namespace

FrameBest::FrameBest(const tk::Widget& root, Model& model, ScreenHost& host)
    : tk::Widget(tk::Widget::create("frame", root, {"-takefocus", "1", "-highlightthickness", "2"},
                                    "best")),
      _model(model),
      _host(host),
      _find(model) {
  _host.names().set_name(*this, "best");
  build();
  bind_keys();
  _find.begin();
}

FrameBest::~FrameBest() {
  if (!tk::Interp::exists()) return;
  auto& interp = tk::Interp::get();
  // Bind tags are only names, so their bindings outlive the frame's window. They are cleared, by
  // an empty script, before the command they call is deleted.
  for (const auto& key : best_screen_keys) interp.try_call({"bind", _tag, key.sequence, ""});
  for (const auto& key : best_answer_keys) interp.try_call({"bind", _answer_tag, key.sequence, ""});
  if (!_command.empty()) interp.delete_command(_command);
  destroy();
}

tk::Widget FrameBest::make_button(const tk::Widget& parent, const std::string& name,
                                  const std::string& text, std::function<void()> action) {
  auto button = tk::Widget::create("button", parent, {"-text", text}, "b");
  button.set_command(std::move(action));
  _host.names().set_name(button, name);
  return button;
}

void FrameBest::build() {
  auto title = tk::Widget::create(
      "label", *this, {"-text", "Find the best", "-font", ScreenHost::title_font}, "title");
  title.grid({"-row", "0", "-column", "0", "-columnspan", "3", "-sticky", "w", "-pady", "6"});
  _question = tk::Widget::create(
      "label", *this, {"-text", "", "-font", ScreenHost::title_font, "-anchor", "w"}, "q");
  _question.configure({"-wraplength", "700", "-justify", "left"});
  _question.grid({"-row", "1", "-column", "0", "-columnspan", "3", "-sticky", "w", "-padx", "4"});
  _host.names().set_name(_question, "best-ask-question");
  _left = make_button(*this, "best-ask-left", "", [this] { answer(1); });
  _right = make_button(*this, "best-ask-right", "", [this] { answer(0); });
  for (const auto& button : {_left, _right})
    button.configure(
        {"-font", best_answer_font, "-padx", "16", "-pady", "8", "-wraplength", "300"});
  _left.grid({"-row", "2", "-column", "0", "-sticky", "nsew", "-padx", "4", "-pady", "4"});
  _right.grid({"-row", "2", "-column", "1", "-sticky", "nsew", "-padx", "4", "-pady", "4"});
  _skip = make_button(*this, "best-ask-skip", "Not sure", [this] { not_sure(); });
  _skip.grid({"-row", "2", "-column", "2", "-sticky", "ew", "-padx", "4"});
  _status_line = tk::Widget::create(
      "label", *this, {"-text", "", "-font", ScreenHost::font, "-anchor", "w"}, "status");
  _status_line.configure({"-wraplength", "700", "-justify", "left"});
  _status_line.grid({"-row", "3", "-column", "0", "-columnspan", "3", "-sticky", "w", "-padx", "4",
                     "-pady", "4"});
  _host.names().set_name(_status_line, "best-ask-status");
  auto line = tk::Widget::create("frame", *this, {}, "line");
  line.grid({"-row", "4", "-column", "0", "-columnspan", "3", "-sticky", "w", "-pady", "6"});
  _host.names().set_name(line, "best-controls");
  _undo = make_button(line, "best-undo", "Undo", [this] { undo(); });
  _redo = make_button(line, "best-redo", "Redo", [this] { redo(); });
  _rank_all = make_button(line, "best-rank-all", "Rank all", [this] { on_rank_all(); });
  _done = make_button(line, "best-done", "Done", [this] { on_done(); });
  for (const auto& button : {_undo, _redo, _rank_all, _done})
    button.pack({"-side", "left", "-padx", "4"});
  auto& interp = tk::Interp::get();
  // One uniform group keeps both answer columns equally wide, so a long task name on one side does
  // not squeeze the other.
  for (const char* column : {"0", "1"})
    interp.call({"grid", "columnconfigure", path(), column, "-weight", "1", "-uniform", "answer"});
}

void FrameBest::bind_keys() {
  auto& interp = tk::Interp::get();
  // One command serves the keys of both tags; the word from the key table arrives as its first
  // argument.
  _command = interp.add_command(
      [this](const tk::Args& args) { return args.empty() ? std::string() : on_key(args[0]); },
      path());
  _tag = "BestKeys" + path();
  _answer_tag = "BestAnswerKeys" + path();
  // "break": a key the screen takes goes no further.
  for (const auto& key : best_screen_keys)
    interp.call({"bind", _tag, key.sequence, tk::script({_command, key.what}) + "; break"});
  for (const auto& key : best_answer_keys)
    interp.call({"bind", _answer_tag, key.sequence, tk::script({_command, key.what}) + "; break"});
  auto add_tags = [&](const tk::Widget& widget, bool answers_too) {
    // Tk runs a widget's tags in list order, so the screen's tags must come first for their
    // "break" to stop the widget's and its class's own bindings. The frame ends up with the answer
    // tag, the screen tag, then its old tags; the buttons get the screen tag only, which leaves
    // Space to the button class.
    std::vector<std::string> tags = interp.call_list({"bindtags", widget.path()});
    tags.insert(tags.begin(), _tag);
    if (answers_too) tags.insert(tags.begin(), _answer_tag);
    interp.call({"bindtags", widget.path(), tk::script(tk::Args(tags.begin(), tags.end()))});
  };
  add_tags(*this, true);
  for (const auto& button : {_left, _right, _skip, _undo, _redo, _rank_all, _done}) {
    add_tags(button, false);
    // Tk's button class binds Space but not Enter. "invoke" does nothing on a disabled button, so
    // Enter obeys the state set by refresh().
    for (const char* enter : {"<Return>", "<KP_Enter>"})
      interp.call(
          {"bind", button.path(), enter, tk::script({button.path(), "invoke"}) + "; break"});
  }
}

std::string FrameBest::on_key(const std::string& what) {
  // A hidden frame can still hold the focus, so keys are ignored until it is mapped again.
  if (!winfo_int("ismapped")) return {};
  if (what == "left")
    answer(1);
  else if (what == "right")
    answer(0);
  else if (what == "skip")
    not_sure();
  else if (what == "undo")
    undo();
  else if (what == "redo")
    redo();
  else if (what == "done")
    on_done();
  return {};
}

void FrameBest::show() {
  auto& interp = tk::Interp::get();
  interp.call({"grid", "rowconfigure", ".", "0", "-weight", "1"});
  interp.call({"grid", "columnconfigure", ".", "0", "-weight", "1"});
  grid({"-row", "0", "-column", "0", "-sticky", "new", "-padx", "20", "-pady", "10"});
  refresh();
  // Focus goes to the frame, not to a button, because only the frame carries the answer keys.
  interp.call({"focus", path()});
  _host.update_screen();
}

void FrameBest::hide() { grid_forget(); }

std::string FrameBest::status_text(const Model& model, const BestStatus& status) {
  // Without a settled best only the number of candidates is reported. Otherwise the name of every
  // task in best goes in, with "answer" for exactly 1 left and "answers" for 0, 2 or more.
  if (status.best.empty()) return BestLine::open_text(status.can_be_best);
  std::vector<std::string> names;
  for (const std::string& taskid : status.best) names.push_back(model.tasks.name_for(taskid));
  return BestLine::settled_text(names, "whatever the remaining " +
                                           std::to_string(status.undecided) +
                                           (status.undecided == 1 ? " answer" : " answers"));
}

void FrameBest::refresh() {
  _status = _find.status();
  // Three cases: a question is open; none is left although pairs are undecided and no best is
  // known, which gets its own message; or neither, which leaves the question blank. Without a
  // question both answer buttons lose their names and, like "Not sure", are disabled.
  const bool open = _status.question.has_value();
  std::string question, left, right;
  if (open) {
    const BestAsk& ask = *_status.question;
    const std::string criterion = _model.crits.name_for(ask.critid);
    // A reask also names the better and the worse task; otherwise the criterion is enough, as the
    // pair is on the buttons.
    question =
        ask.reask ? CompareQuestionPanel::question_text(criterion, CompareQuestionPanel::Ask::reask,
                                                        _model.tasks.name_for(ask.betterid),
                                                        _model.tasks.name_for(ask.worseid))
                  : CompareQuestionPanel::question_text(criterion, CompareQuestionPanel::Ask::pair);
    left = _model.tasks.name_for(ask.leftid);
    right = _model.tasks.name_for(ask.rightid);
  } else if (_status.best.empty() && _status.undecided > 0) {
    question = "No question left: the pairs still open were set aside";
  }
  const char* state = open ? "normal" : "disabled";
  _question.configure({"-text", question});
  _left.configure({"-text", left, "-state", state});
  _right.configure({"-text", right, "-state", state});
  _skip.configure({"-state", state});
  // With no candidates and no best there is nothing to report, so the line stays blank instead of
  // counting 0 options.
  _status_line.configure({"-text", _status.can_be_best == 0 && _status.best.empty()
                                       ? std::string()
                                       : status_text(_model, _status)});
  _undo.configure({"-state", _find.can_undo() ? "normal" : "disabled"});
  _redo.configure({"-state", _find.can_redo() ? "normal" : "disabled"});
  _rank_all.configure({"-state", _status.undecided > 0 ? "normal" : "disabled"});
}

void FrameBest::answer(int result) {
  if (!_status.question) return;
  const BestAsk ask = *_status.question;
  _find.answer(ask.critid, ask.leftid, ask.rightid, result);
  refresh();
}

void FrameBest::not_sure() {
  if (!_status.question) return;
  const BestAsk ask = *_status.question;
  _find.not_sure(ask.critid, ask.leftid, ask.rightid);
  refresh();
}

void FrameBest::undo() {
  // The result tells whether a step was taken back; without one the screen is left as it is.
  if (_find.undo()) refresh();
}

void FrameBest::redo() {
  if (_find.redo()) refresh();
}

void FrameBest::on_done() {
  hide();
  _host.show_main_frame();
}

void FrameBest::on_rank_all() {
  std::vector<std::string> critids;
  // A criterion takes part when the first value from comps_are_done() is above 0; with no such
  // criterion the screen stays open.
  for (const std::string& critid : _model.crits.ids())
    if (_model.comps.comps_are_done(critid).first > 0) critids.push_back(critid);
  if (critids.empty()) return;
  hide();
  _host.rank_all(critids);
}

}  // namespace ordinex
