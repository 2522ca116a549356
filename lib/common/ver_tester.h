// The application's side of verification mode. Given the automation agent (which exists in
// every mode), it starts it with --ver-mode, with the application's logger and its own
// callback, which serves four application commands: "save_data", "dlgbox_queue_add",
// "dlgbox_queue_get" and "dlgbox_pause". The dialog boxes ask it whether answers are
// queued and, if so, take the next one through dlgbox_handle instead of waiting for a
// person.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "socket_tersel/start_result.h"

namespace gantrel {
class GantrelTk;
}

namespace ordinex {

class Model;

// A first-in first-out queue that any thread may use. get() waits for an element.
template <class T>
class SafeQueue {
 public:
  void put(T item) {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _items.push_back(std::move(item));
    }
    _ready.notify_one();
  }

  T get() {
    std::unique_lock<std::mutex> lock(_mutex);
    _ready.wait(lock, [this] { return !_items.empty(); });
    T item = std::move(_items.front());
    _items.pop_front();
    return item;
  }

  // Takes every element, oldest first.
  std::vector<T> take_all() {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<T> out(std::make_move_iterator(_items.begin()),
                       std::make_move_iterator(_items.end()));
    _items.clear();
    return out;
  }

  size_t size() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _items.size();
  }

  void clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _items.clear();
  }

 private:
  mutable std::mutex _mutex;
  std::condition_variable _ready;
  std::deque<T> _items;
};

class VerTester {
 public:
  using Json = nlohmann::ordered_json;

  // "save_data" writes model; agent is the automation agent that serves the commands. Both
  // must outlive the hooks.
  VerTester(Model& model, gantrel::GantrelTk& agent) : _model(model), _agent(agent) {}
  VerTester(const VerTester&) = delete;
  VerTester& operator=(const VerTester&) = delete;

  // With ver_mode, starts the agent on 127.0.0.1 with the application's logger and
  // gantrel_callback and returns whether its command server listens, with the reason when
  // it does not; otherwise nothing is started, and the result is success. The program
  // passes no port (the agent's default, 5001); tests pass a free one.
  tersel::StartResult init(bool ver_mode, std::optional<int> ip_port = std::nullopt);

  // The agent's application callback, run on the GUI thread: returns tk_callback's answer.
  std::optional<Json> gantrel_callback(const Json& cmd);
  // Carries out one application command and returns its answer ("nak" with the reason
  // when it could not be carried out, a "save_data" that could not write its file too).
  std::optional<Json> tk_callback(const Json& cmd);

  // Called by a dialog box in place of opening while dlgbox_in_state is set: takes the
  // oldest queued answer, records (dlgbox_type, its dlgbox_btn) as an actual event and
  // returns the queued answer.
  Json dlgbox_handle(const std::string& dlgbox_type);
  // Called by a dialog box that is about to wait for a person: in verification mode the
  // driver's command being carried out is answered at once with "nak" and `reason`; the
  // dialog's own event loop then serves later commands. Outside a command, or outside
  // verification mode, nothing is sent.
  void dialog_waits(const std::string& reason);

  // Seconds a dialog box that took a queued answer shows its notice before it goes on;
  // set by the command "dlgbox_pause" ({"seconds": s}, 0 to 60), 0 for tests that do not
  // watch the notice.
  static constexpr double default_dlgbox_pause = 1.0;
  static constexpr double max_dlgbox_pause = 60.0;
  double dlgbox_pause = default_dlgbox_pause;

  std::atomic<bool> dlgbox_in_state{false};
  SafeQueue<Json> dlgbox_queue_exp;  // answers queued by the test driver, oldest first
  SafeQueue<Json> dlgbox_queue_act;  // what the dialog boxes took, oldest first

 private:
  std::optional<Json> _save_data(const Json& cmd);
  Json _dlgbox_queue_add(const Json& cmd);
  Json _dlgbox_queue_get();
  Json _dlgbox_pause(const Json& cmd);
  static Json _nak(const std::string& name, const std::string& reason);

  Model& _model;
  gantrel::GantrelTk& _agent;
  bool _ver_mode = false;
};

}  // namespace ordinex
