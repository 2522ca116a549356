/*
 * Serves a test driver's commands and lets dialog boxes consume answers prepared in advance. The
 * agent hands each command to gantrel_callback, and tk_callback dispatches it by name. Queued
 * answers wait in dlgbox_queue_exp; dlgbox_handle moves one out and records what was taken in
 * dlgbox_queue_act, which the driver collects later. dlgbox_in_state tells the dialogs whether an
 * answer is waiting.
 */
#include "common/ver_tester.h"

#include "gantrel_tk.h"
#include "model.h"
#include "svc_core.h"
#include "vorlec_logger/logger.h"

namespace ordinex {

tersel::StartResult VerTester::init(bool ver_mode, std::optional<int> ip_port) {
  tersel::StartResult started;
  _ver_mode = ver_mode;
  if (ver_mode) {
    started = _agent.init(std::nullopt, ip_port, svc_core::log, false,
                          [this](const Json& cmd) { return gantrel_callback(cmd); });
  }
  dlgbox_in_state = false;
  return started;
}

std::optional<VerTester::Json> VerTester::gantrel_callback(const Json& cmd) {
  return tk_callback(cmd);
}

std::optional<VerTester::Json> VerTester::tk_callback(const Json& cmd) {
  const auto name_it = cmd.find("cmd");
  // A missing or non-text name becomes empty, matches no command and ends in the "nak" below.
  const std::string name =
      name_it != cmd.end() && name_it->is_string() ? name_it->get<std::string>() : "";
  if (name == "save_data") return _save_data(cmd);
  if (name == "dlgbox_queue_add") return _dlgbox_queue_add(cmd);
  if (name == "dlgbox_queue_get") return _dlgbox_queue_get();
  if (name == "dlgbox_pause") return _dlgbox_pause(cmd);
  svc_core::log->bug("gantrel_callback: unknown cmd=" + name);
  return _nak(name, "cb: unknown command");
}

VerTester::Json VerTester::dlgbox_handle(const std::string& dlgbox_type) {
  // This get blocks while the queue is empty, so call it only when dlgbox_in_state is set. With
  // two answers queued, the first call leaves the flag set and the second clears it.
  Json expected = dlgbox_queue_exp.get();
  if (dlgbox_queue_exp.size() == 0) dlgbox_in_state = false;
  Json actual = Json::object();
  actual["dlgbox_type"] = dlgbox_type;
  actual["dlgbox_btn"] = expected.contains("dlgbox_btn") ? expected["dlgbox_btn"] : Json();
  dlgbox_queue_act.put(std::move(actual));
  return expected;
}

void VerTester::dialog_waits(const std::string& reason) {
  if (!_ver_mode) return;
  // When the agent has no command to answer early, the reason goes to the log instead.
  if (!_agent.answer_early(reason)) svc_core::log->warn("dialog_waits: " + reason);
}

std::optional<VerTester::Json> VerTester::_save_data(const Json& cmd) {
  const auto path = cmd.find("path");
  if (path == cmd.end() || !path->is_string() || path->get<std::string>().empty())
    return _nak("save_data", "save_data: path must be a non-empty text");
  // The driver learns at once that nothing was written, and why, as the log says.
  const SaveResult saved = _model.save_data(path->get<std::string>());
  if (!saved)
    return _nak("save_data", "save_data: cannot write " + saved.path + ": " + saved.reason);
  Json answer = Json::object();
  answer["rsp"] = "save_data";
  answer["value"] = "ack";
  return answer;
}

VerTester::Json VerTester::_dlgbox_queue_add(const Json& cmd) {
  const auto event = cmd.find("event");
  // Checked before anything is cleared, so a refused command leaves both queues as they were.
  if (event == cmd.end() || !event->is_object() || !event->contains("dlgbox_btn"))
    return _nak("dlgbox_queue_add", "dlgbox_queue_add: event must be an object with dlgbox_btn");
  const auto clear = cmd.find("clear");
  if (clear != cmd.end() && clear->is_boolean() && clear->get<bool>()) {
    dlgbox_queue_exp.clear();
    dlgbox_queue_act.clear();
  }
  // The answer goes in before the flag is set, so a dialog that sees the flag does not find the
  // queue still empty.
  dlgbox_queue_exp.put(*event);
  dlgbox_in_state = true;
  Json answer = Json::object();
  answer["rsp"] = "dlgbox_queue_add";
  answer["dlgbox_queue_add"] = dlgbox_queue_exp.size();
  answer["value"] = "ack";
  return answer;
}

VerTester::Json VerTester::_dlgbox_queue_get() {
  Json answer = Json::object();
  answer["rsp"] = "dlgbox_queue_get";
  answer["events"] = Json::array();
  // Taking the events empties the queue: a second request straight afterwards gets an empty array,
  // without waiting.
  for (auto& event : dlgbox_queue_act.take_all()) answer["events"].push_back(std::move(event));
  answer["value"] = "ack";
  return answer;
}

VerTester::Json VerTester::_dlgbox_pause(const Json& cmd) {
  const auto seconds = cmd.find("seconds");
  // The negated comparison also refuses NaN, which a plain "< 0" would let through. Both 0 and 60
  // are accepted; 60.5 is refused and the previous pause stays. The reason text spells out the
  // limit, so change it together with max_dlgbox_pause.
  if (seconds == cmd.end() || !seconds->is_number() || !(seconds->get<double>() >= 0.0) ||
      seconds->get<double>() > max_dlgbox_pause)
    return _nak("dlgbox_pause", "dlgbox_pause: seconds must be a number from 0 to 60");
  dlgbox_pause = seconds->get<double>();
  Json answer = Json::object();
  answer["rsp"] = "dlgbox_pause";
  answer["seconds"] = dlgbox_pause;
  answer["value"] = "ack";
  return answer;
}

VerTester::Json VerTester::_nak(const std::string& name, const std::string& reason) {
  Json answer = Json::object();
  answer["rsp"] = name;
  answer["value"] = "nak";
  answer["reason"] = reason;
  return answer;
}

}  // namespace ordinex
