// The "Find the best" screen: one question at a time across every criterion, chosen so
// that the best task is certain after few answers (FindBest). The question line
// ("best-ask-question"), the pair's names as buttons ("best-ask-left", "best-ask-right"),
// "Not sure" ("best-ask-skip"), the status line ("best-ask-status": "{k} options can still
// be best", or once settled "{name} is best whatever the remaining {r} answers"), Undo and
// Redo ("best-undo", "best-redo": one step per answer with its fill), "Rank all"
// ("best-rank-all": the guided comparing of each criterion with undecided pairs in turn)
// and "Done" ("best-done": back to the main screen).
//
// Keys as on the compare screen: Left or 1 the left task, Right or 2 the right one, Space
// or 0 "Not sure" (while the screen itself holds the focus; a focused button keeps Space
// for itself), Control-Z undo, Control-Y and Control-Shift-Z redo, Escape as Done, Enter
// presses the focused button. The keys are bound to a bind tag of the screen's own.
#pragma once

#include <memory>
#include <string>

#include "mvc_model/find_best.h"
#include "mvc_view/screen_host.h"
#include "tk_layer.h"

namespace ordinex {

class Model;

class FrameBest : public tk::Widget {
 public:
  // Builds the screen's frame (automation name "best") in root, not yet shown.
  FrameBest(const tk::Widget& root, Model& model, ScreenHost& host);
  ~FrameBest();
  FrameBest(const FrameBest&) = delete;
  FrameBest& operator=(const FrameBest&) = delete;

  // Shows the screen, taking into account whatever changed since it was last shown.
  void show();
  void hide();

  // Button and key actions, public so that tests can run them directly.
  void answer(int result);  // 1: the left task is better, 0: the right one
  void not_sure();
  void undo();
  void redo();
  void on_done();
  void on_rank_all();

  const BestStatus& status() const { return _status; }
  const tk::Widget& left() const { return _left; }
  const tk::Widget& right() const { return _right; }
  const tk::Widget& status_line() const { return _status_line; }
  const tk::Widget& question_line() const { return _question; }

  // The status line's text for a status.
  static std::string status_text(const Model& model, const BestStatus& status);

 private:
  void build();
  void bind_keys();
  std::string on_key(const std::string& what);
  tk::Widget make_button(const tk::Widget& parent, const std::string& name, const std::string& text,
                         std::function<void()> action);
  void refresh();

  Model& _model;
  ScreenHost& _host;
  FindBest _find;
  BestStatus _status;
  tk::Widget _question, _left, _right, _skip, _status_line, _undo, _redo, _rank_all, _done;
  std::string _tag, _answer_tag, _command;
};

}  // namespace ordinex
