// The harness's command client: one command object per call, sent as one JSON line over
// a line client, and the program's answer read back within the settings' answer time-out
// (10 s unless changed). A missing answer comes back as {"rsp": <cmd>, "value": "nak",
// "reason": "response is empty"}; an answer that is not a JSON object as "nak" with a
// reason. Never throws on bad input or a bad peer. Reads address, port, answer time-out and
// logger from the package registry (svc) when it is initialised.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ack_nak.h"

namespace tersel {
class TerselClient;
}

namespace gantrel {

class Client {
 public:
  Client();
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Configures the line client from svc and connects it (proven with "ping").
  void init();
  // Sends "disconnect" and drops the line client.
  void term();
  // Sends "shutdown" (the program serves no further driver) and drops the line client.
  void shutdown();
  // How many commands other than "get_screen" have been sent: each may change the window.
  std::uint64_t actions_sent() const { return _actions_sent; }
  // Whether the program answers "ping" with "pong" on the current connection.
  bool is_connected();

  Json get_screen();
  // The actions at a point send `aim`, when given, as the name path of the widget meant:
  // the program then refuses the action when another widget lies on top there.
  Json click_left(const Json& x, const Json& y, const NamePath& aim = {});
  Json menu_click(const NamePath& menu_path, const Json& wgt_hash);
  Json set_text(const Json& x, const Json& y, const std::string& text, const NamePath& aim = {});
  Json lbox_select(const Json& x, const Json& y, const Json& opt_id, const NamePath& aim = {});
  Json combobox_set(const Json& x, const Json& y, const std::string& opt_id,
                    const NamePath& aim = {});

  // Sends the command object and returns the program's answer object.
  Json send_recv(const Json& cmd);
  // Sends the command object without reading an answer. False when it could not be sent.
  bool send(const Json& cmd);

 private:
  Json _recv(const std::string& cmd_name);
  static Json _failure(const std::string& cmd_name, const std::string& value,
                       const std::string& reason);
  void _log(const std::string& text) const;

  std::unique_ptr<tersel::TerselClient> _tersel;
  std::uint64_t _actions_sent = 0;
};

}  // namespace gantrel
