/*
 * Turns each step of a guide into harness calls on one launched program, and any failure into a
 * GuideError. start() has to come first, since it launches the program that the other steps talk
 * to. Steps that look up a widget by path or take a picture first fetch a new screen report
 * through _fresh_screen(), and harness commands answered with an AckNak go through _check().
 */
#include "guide_session.h"

#include <chrono>
#include <fstream>

#include "test_support/read_file.h"

namespace ordinex::guide {

// The harness ends before the program it talks to is stopped. _temp is declared first and so
// destroyed last, which keeps the working directory in place until both members are gone.
GuideSession::~GuideSession() {
  _harness.term();
  _program.stop();
}

void GuideSession::start() {
  // Must precede the launch: it also creates _work_dir, the directory the program is started in.
  _place_window();
  _harness.init();
  const gantrel::AckNak launched =
      _program.launch(_harness, ORDINEX_BIN, _work_dir, {}, std::chrono::seconds(30),
                      _temp.path() / "stdout.txt", _temp.path() / "stderr.txt");
  if (launched.failed()) throw GuideError("cannot start the program: " + *launched.reason);
}

void GuideSession::menu(const NamePath& labels) {
  _fresh_screen();
  _check(_harness.menu_click(labels), "menu " + Json(labels).dump());
}

void GuideSession::click(const NamePath& path, int times) {
  for (int i = 0; i < times; ++i) {
    // Repeated for each click, because the click before may have changed the widgets: four clicks
    // take four reports.
    _fresh_screen();
    _check(_harness.click_left(path), "click " + Json(path).dump());
  }
}

void GuideSession::type(const NamePath& path, const std::string& text) {
  _fresh_screen();
  _check(_harness.set_text(path, text), "type into " + Json(path).dump());
}

void GuideSession::key(const std::string& keysym, const std::vector<std::string>& modifiers) {
  _check(_harness.key(keysym, modifiers), "key " + keysym);
}

void GuideSession::answer_next_dialog(const Json& button) {
  const Json answer =
      _harness.send_recv({{"cmd", "dlgbox_queue_add"}, {"event", {{"dlgbox_btn", button}}}});
  // A reply without "value" reads as "" and so counts as a refusal.
  if (answer.value("value", "") != "ack")
    throw GuideError("queueing a dialog answer failed: " + answer.dump());
}

void GuideSession::wait_for_value(const NamePath& path, const std::string& text) {
  gantrel::NodeResult node =
      _harness.wait_for(path, gantrel::WaitCondition::value_holds(text), std::chrono::seconds(10));
  if (!node.ok()) throw GuideError(node.failure().reason.value_or("wait failed"));
}

std::string GuideSession::text(const NamePath& path) {
  _fresh_screen();
  gantrel::NodeResult node = _harness.search(path);
  if (!node.ok()) throw GuideError("no widget " + Json(path).dump());
  // A widget without a value gives "", while a missing widget throws.
  if (!node.node().contains("value")) return "";
  const Json& value = node.node()["value"];
  // Other JSON types come back as their JSON text, so a number 50 would give "50".
  return value.is_string() ? value.get<std::string>() : value.dump();
}

void GuideSession::picture(const std::filesystem::path& file) {
  // Let the window settle (redraws after the last action) before its pixels are read.
  _fresh_screen();
  _check(_harness.picture(file.string()), "picture " + file.string());
}

std::string GuideSession::program_output() const {
  return test_support::read_file(_program.output_file()) +
         test_support::read_file(_program.error_file());
}

// The status file puts the window at one fixed place, so every run makes the same pictures.
void GuideSession::_place_window() const {
  const std::filesystem::path status_dir = _work_dir / "out";
  std::filesystem::create_directories(status_dir);
  std::ofstream status(status_dir / "app_status.json", std::ios::binary);
  status << R"({"recent_files": [], "win_geometry": [0, 100]})";
  // Flushing here brings out a failed open or write before the program is launched.
  if (!status.flush()) throw GuideError("cannot write the program's status file");
}

void GuideSession::_fresh_screen() {
  gantrel::NodeResult content = _harness.get_screen();
  if (!content.ok()) throw GuideError("no screen report: " + content.failure().to_json().dump());
}

void GuideSession::_check(const gantrel::AckNak& result, const std::string& what) {
  if (result.failed()) throw GuideError(what + ": " + result.to_json().dump());
}

}  // namespace ordinex::guide
