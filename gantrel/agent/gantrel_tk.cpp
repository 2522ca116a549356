#include "gantrel_tk.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <utility>

#include "gantrel/common/constants.h"
#include "gantrel/common/svc.h"
#include "gantrel_server.h"
#include "spare_key.h"
#include "tk_window_query.h"
#include "vorlec_logger/logger.h"
#include "window_picture.h"

namespace gantrel {
namespace {

using Json = GantrelTk::Json;

// Why an action could not be carried out; caught by _run_action, which logs it.
class ActionFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int int_member(const Json& cmd, const char* key) {
  auto it = cmd.find(key);
  if (it == cmd.end()) throw ActionFailed(std::string("member ") + key + " is missing");
  if (!it->is_number_integer())
    throw ActionFailed(std::string("member ") + key + " is not an integer");
  int64_t value = it->get<int64_t>();
  if (value < INT32_MIN || value > INT32_MAX)
    throw ActionFailed(std::string("member ") + key + " is out of range");
  return static_cast<int>(value);
}

const Json& member(const Json& cmd, const char* key) {
  auto it = cmd.find(key);
  if (it == cmd.end()) throw ActionFailed(std::string("member ") + key + " is missing");
  return *it;
}

// Splits UTF-8 text into characters (one code point each, as its bytes). An invalid
// sequence yields its bytes one at a time; Tk rejects them as keys later.
std::vector<std::string> utf8_chars(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t len = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 1;
    if (i + len > text.size()) len = 1;
    out.push_back(text.substr(i, len));
    i += len;
  }
  return out;
}

// X keysym names of the printable ASCII characters that are not keysyms by themselves
// (letters and digits are); Tk generates key events only from keysym names.
const char* ascii_keysym(char ch) {
  static const std::unordered_map<char, const char*> names = {
      {'!', "exclam"},      {'"', "quotedbl"},    {'#', "numbersign"},  {'$', "dollar"},
      {'%', "percent"},     {'&', "ampersand"},   {'\'', "apostrophe"}, {'(', "parenleft"},
      {')', "parenright"},  {'*', "asterisk"},    {'+', "plus"},        {',', "comma"},
      {'-', "minus"},       {'.', "period"},      {'/', "slash"},       {':', "colon"},
      {';', "semicolon"},   {'=', "equal"},       {'>', "greater"},     {'?', "question"},
      {'@', "at"},          {'[', "bracketleft"}, {'\\', "backslash"},  {']', "bracketright"},
      {'^', "asciicircum"}, {'_', "underscore"},  {'`', "grave"},       {'{', "braceleft"},
      {'|', "bar"},         {'}', "braceright"},  {'~', "asciitilde"},  {'\t', "Tab"},
      {'\r', "Return"},
  };
  auto it = names.find(ch);
  return it == names.end() ? nullptr : it->second;
}

// The code point of one UTF-8 character as utf8_chars splits them, or none when the
// bytes are not a valid encoding of one character.
std::optional<char32_t> code_point(const std::string& ch) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(ch[i]); };
  size_t len = ch.size();
  if (len < 2 || len > 4) return std::nullopt;
  char32_t value = byte(0) & (0xFF >> (len + 1));
  for (size_t i = 1; i < len; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  static const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < shortest[len] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return std::nullopt;
  return value;
}

// The X keysym name of the key that types ch, following the agent's key table: its special
// cases first, then letters and digits as themselves, the other printable ASCII
// characters, Tab and carriage return by their keysym names, and any other character by
// the Unicode keysym form "U" and its code point in hexadecimal.
std::string keysym_for(const std::string& ch) {
  if (ch.size() == 1) {
    char c = ch[0];
    switch (c) {
      case '\n':
        return "Return";
      case '\x01':
        return "Left";
      case '\x02':
        return "Right";
      case '\x08':
        return "BackSpace";
      case ' ':
        return "space";
      case '<':
        return "less";
      default:
        break;
    }
    if (std::isalnum(static_cast<unsigned char>(c))) return ch;
    if (const char* name = ascii_keysym(c)) return name;
    throw ActionFailed("character " + Json(ch).dump() + " names no key");
  }
  auto value = code_point(ch);
  if (!value) throw ActionFailed("bytes that are not UTF-8 name no key");
  char name[16];
  std::snprintf(name, sizeof name, "U%04X", static_cast<unsigned>(*value));
  return name;
}

// The classes whose widgets hold a text that typing changes.
bool takes_text(const std::string& cls) {
  static const char* const classes[] = {"Entry",    "TEntry",    "Spinbox",
                                        "TSpinbox", "TCombobox", "Text"};
  for (const char* name : classes)
    if (cls == name) return true;
  return false;
}

// What the field should hold after msg was typed into an empty one, or none when msg holds
// editing keys (left, right, backspace) and so says nothing simple about the result. A
// line feed or carriage return is a line break in a Text and the Return key elsewhere.
std::optional<std::string> expected_text(const std::string& msg, bool multi_line) {
  std::string out;
  for (char c : msg) {
    if (c == '\x01' || c == '\x02' || c == '\x08') return std::nullopt;
    if (c == '\n' || c == '\r') {
      if (multi_line) out += '\n';
      continue;
    }
    out += c;
  }
  return out;
}

// A name path as a driver writes it: the names joined with "/".
std::string joined_names(const Json& names) {
  std::string text;
  for (const auto& name : names)
    text += (text.empty() ? "" : "/") + (name.is_string() ? name.get<std::string>() : name.dump());
  return text;
}

// Whether the name path `path` begins with the names of `prefix` (a widget inside the one
// aimed at, such as a label on a button's frame, is the aimed widget for a click).
bool starts_with_names(const Json& path, const Json& prefix) {
  if (!path.is_array() || !prefix.is_array() || prefix.size() > path.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (path[i] != prefix[i]) return false;
  return true;
}

// The logger that writes nothing, for an agent started without one. Loggers are never
// deleted, so one serves the whole process.
vorlec::VorlecLogger* null_logger() {
  static vorlec::VorlecLogger* logger = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, "null");
  return logger;
}

}  // namespace

GantrelTk::GantrelTk()
    : _names(std::make_shared<std::unordered_map<std::string, std::string>>()),
      _server(std::make_shared<GantrelServer>()) {
  svc::gantrel = this;
  svc::server = _server.get();
}

GantrelTk::~GantrelTk() {
  _server->term();  // no command reaches this agent any more
  if (svc::gantrel == this) svc::gantrel = nullptr;
  if (svc::server == _server.get()) svc::server = nullptr;
  if (svc::cfg != nullptr && svc::cfg == _cfg.get()) svc::cfg = nullptr;
}

tersel::StartResult GantrelTk::init(std::optional<std::string> ip_address,
                                    std::optional<int> ip_port, vorlec::VorlecLogger* logger,
                                    std::optional<bool> verbose, AppCallback callback) {
  auto cfg = std::make_unique<Cfg>();
  if (ip_address) cfg->ip_address = *ip_address;
  if (ip_port) cfg->ip_port = *ip_port;
  if (verbose) cfg->verbose = *verbose;
  if (callback) cfg->callback = std::move(callback);
  cfg->init();
  svc::cfg = cfg.get();
  _cfg = std::move(cfg);
  svc::logger = logger != nullptr ? logger : null_logger();
  auto started = _server->init();
  set_window(tk::Widget());
  _menu = tk::Widget();
  _menu_hash_key = 0;
  return started;
}

// Tcl belongs to the GUI thread, so whenever an interpreter exists the command is posted
// there (even before the window is recorded: it then runs once the event loop turns).
void GantrelTk::run_callback(const Json& cmd, bool invalid, const tersel::ClientLink& from) {
  if (!tk::Interp::exists()) {
    if (svc::server) svc::server->tk_callback(cmd, invalid, from);
    return;
  }
  tk::post([cmd, invalid, from] {
    tk::Interp::get().after(1, [cmd, invalid, from] {
      if (svc::server) svc::server->tk_callback(cmd, invalid, from);
    });
  });
}

// ---- window, menu bar and names ---------------------------------------------------------

void GantrelTk::set_window(const tk::Widget& window) { _window = window; }

void GantrelTk::set_menu(const tk::Widget& menu) { _menu = menu; }

void GantrelTk::set_name(const tk::Widget& widget, const std::string& name) {
  auto known = _names->find(widget.path());
  if (known != _names->end()) {
    known->second = name;  // the widget already carries the binding that forgets it
    return;
  }
  // Tk sends a widget's <Destroy> to its toplevel's bindings too (the toplevel is one of
  // its bind tags), so a widget in a named toplevel is forgotten by the toplevel's binding:
  // no binding of its own, one Tcl call less per widget of a screen.
  const std::string top = tk::toplevel_of(widget.path());
  // The reported window may have no name: it is entered as unknown, which is what it
  // reports anyway, and so gets the binding for its widgets.
  if (_window.valid() && top == _window.path() && top != widget.path() && !_names->contains(top))
    set_name(_window, Constants::unknown_name);
  if (!top.empty() && top != widget.path() && _names->contains(top)) {
    _names->emplace(widget.path(), name);
    return;
  }
  auto& interp = tk::Interp::get();
  if (_forget_command.empty()) {
    std::weak_ptr<std::unordered_map<std::string, std::string>> names = _names;
    _forget_command = interp.add_command([names](const tk::Args& args) {
      if (auto table = names.lock(); table && !args.empty()) table->erase(args[0]);
      return std::string();
    });
  }
  // Appended ("+") so that the widget's own <Destroy> bindings stay. On a toplevel this
  // also fires for every destroyed descendant, with %W naming it: forgetting that name
  // is just as right. Fails (tk::Error) for a widget that does not exist.
  interp.call({"bind", widget.path(), "<Destroy>", "+" + tk::script({_forget_command, "%W"})});
  _names->emplace(widget.path(), name);
}

const std::string& GantrelTk::name_of(const std::string& path) const {
  static const std::string unknown = Constants::unknown_name;
  auto it = _names->find(path);
  return it == _names->end() ? unknown : it->second;
}

// Tk's own dialog boxes (message boxes, file choosers) are built by Tk under paths that
// begin ".__tk"; nobody can name their widgets, so they are reported under Tk's own names
// ("__tk__messagebox", "ok", "cancel", "msg"), which a driver can then find and press.
std::string GantrelTk::reported_name(const std::string& path) const {
  auto it = _names->find(path);
  if (it != _names->end()) return it->second;
  if (path.rfind(".__tk", 0) == 0) return path.substr(path.rfind('.') + 1);
  return Constants::unknown_name;
}

// The names from the window down to the widget at path, as a driver's name path.
GantrelTk::Json GantrelTk::name_path_of(const std::string& path) const {
  const std::string top = _window.valid() ? _window.path() : ".";
  std::vector<std::string> names;
  std::string at = path;
  for (;;) {
    names.push_back(reported_name(at));
    if (at == top || at == "." || at.empty()) break;
    const auto dot = at.rfind('.');
    at = dot == 0 ? "." : at.substr(0, dot);
  }
  return Json(std::vector<std::string>(names.rbegin(), names.rend()));
}

// The widget that a name path names: the first match in report order, as a driver's search
// finds it; "" when none does.
std::string GantrelTk::_path_named(const Json& names) const {
  if (!names.is_array() || names.empty()) return "";
  for (const auto& name : names)
    if (!name.is_string()) return "";
  const std::string top = _window.valid() ? _window.path() : ".";
  if (reported_name(top) != names[0].get<std::string>()) return "";
  std::function<std::string(const std::string&, size_t)> walk = [&](const std::string& path,
                                                                    size_t index) -> std::string {
    if (index == names.size()) return path;
    for (const auto& child : tk::children(path)) {
      if (reported_name(child) != names[index].get<std::string>()) continue;
      if (auto found = walk(child, index + 1); !found.empty()) return found;
    }
    return "";
  };
  return walk(top, 1);
}

// ---- the screen report ------------------------------------------------------------------

std::optional<Json> GantrelTk::get_screen() {
  if (!_window.valid()) {
    _log("_report_window: wgt is None");
    return std::nullopt;
  }
  tk::Interp::get().call({"update", "idletasks"});
  return _report_window(_window);
}

Json GantrelTk::_report_window(const tk::Widget& window) {
  auto& interp = tk::Interp::get();
  const std::string& path = window.path();
  Json node = Json::object();
  node["class"] = interp.call({"winfo", "class", path});
  node["name"] = reported_name(path);
  node["title"] = interp.call({"wm", "title", path});
  node["geometry"] = interp.call({"wm", "geometry", path});
  node["coordinates"] = _get_coordinates(path);
  node["children"] = _report_children(path);
  return node;
}

Json GantrelTk::_report_children(const std::string& path) {
  Json children = Json::array();
  for (const auto& child : tk::children(path)) children.push_back(_report_child(child));
  return children;
}

// Class, position, size and mapping come from Tk directly (one query instead of five Tcl
// commands per widget): the report walks every widget of the window.
Json GantrelTk::_report_child(const std::string& path) {
  tk::WindowFacts facts;
  if (!tk::window_facts(path, facts)) throw tk::Error("no window " + path);
  const std::string& cls = facts.cls;
  Json node = Json::object();
  node["class"] = cls;
  node["name"] = reported_name(path);
  if (facts.top_level && cls != "Menu") {
    // Every toplevel (Tk counts menus among them, but they are not windows one places), like the
    // root window, tells its title and where it stands.
    auto& interp = tk::Interp::get();
    node["title"] = interp.call({"wm", "title", path});
    node["geometry"] = interp.call({"wm", "geometry", path});
  }
  if (cls == "Menu") {
    node["menu"] = Json::array();
    std::string last = tk::Interp::get().call({path, "index", "end"});
    if (last == "none") {
      _log("wgt.index is None, class:" + cls);
      return node;
    }
    _report_menu(path, std::stoi(last), node);
  } else {
    _add_value_and_state(path, cls, node);
  }
  node["coordinates"] =
      _rectangle(facts.root_x, facts.root_y, facts.width, facts.height, facts.mapped);
  node["children"] = _report_children(path);
  if (auto reporter = _parts_reporters.find(path); reporter != _parts_reporters.end()) {
    for (auto& part : reporter->second()) node["children"].push_back(std::move(part));
  }
  return node;
}

// Reports every command and cascade entry with a fresh handle; other entries (tear-off,
// separators, check and radio entries) are skipped but keep their index.
void GantrelTk::_report_menu(const std::string& path, int last, Json& node) {
  auto& interp = tk::Interp::get();
  for (int index = 0; index <= last; ++index) {
    std::string idx = std::to_string(index);
    std::string type = interp.call({path, "type", idx});
    if (type != "command" && type != "cascade") continue;
    Json entry = Json::object();
    entry["index"] = index;
    entry["type"] = type;
    entry["label"] = interp.call({path, "entrycget", idx, "-label"});
    entry["state"] = interp.call({path, "entrycget", idx, "-state"});
    entry["wgt_hash"] = _menu_hash_key;
    _menu_hash[_menu_hash_key++] = MenuEntryRef{path, index};
    node["menu"].push_back(std::move(entry));
  }
}

void GantrelTk::_add_value_and_state(const std::string& path, const std::string& cls, Json& node) {
  auto& interp = tk::Interp::get();
  if (cls == "Label" || cls == "Button" || cls == "Radiobutton" || cls == "TLabel" ||
      cls == "TButton") {
    node["value"] = interp.call({path, "cget", "-text"});
  } else if (cls == "Listbox") {
    node["value"] = interp.call_list({path, "get", "0", "end"});
  } else if (cls == "Entry" || cls == "TCombobox" || cls == "Spinbox" || cls == "TSpinbox" ||
             cls == "TEntry") {
    node["value"] = interp.call({path, "get"});
  } else if (cls == "Text") {
    node["value"] = interp.call({path, "get", "1.0", "end"});
  } else {
    node["value"] = Constants::unknown_name;
    node["state"] = Constants::unknown_name;
    return;
  }
  node["state"] = interp.call({path, "cget", "-state"});
}

Json GantrelTk::_get_coordinates(const std::string& path) {
  tk::WindowFacts facts;
  if (!tk::window_facts(path, facts)) throw tk::Error("no window " + path);
  return _rectangle(facts.root_x, facts.root_y, facts.width, facts.height, facts.mapped);
}

Json GantrelTk::_rectangle(int x, int y, int width, int height, bool mapped) {
  if (!mapped) width = height = 0;
  return Json{{"x1", x}, {"y1", y}, {"x2", x + width}, {"y2", y + height}};
}

// ---- revealers --------------------------------------------------------------------------

void GantrelTk::add_revealer(const tk::Widget& owner, Revealer revealer) {
  remove_revealer(owner);
  _revealers.emplace_back(owner.path(), std::move(revealer));
}

void GantrelTk::remove_revealer(const tk::Widget& owner) {
  std::erase_if(_revealers, [&](const auto& entry) { return entry.first == owner.path(); });
}

void GantrelTk::add_parts_reporter(const tk::Widget& owner, PartsReporter reporter) {
  _parts_reporters[owner.path()] = std::move(reporter);
}

void GantrelTk::remove_parts_reporter(const tk::Widget& owner) {
  _parts_reporters.erase(owner.path());
}

std::optional<Json> GantrelTk::see(const Json& cmd) {
  auto answer = _run_action(cmd, "see", &GantrelTk::_do_see);
  if (answer) (*answer)["shown"] = _last_see_shown;
  return answer;
}

void GantrelTk::_do_see(const Json& cmd) {
  _last_see_shown = false;
  const Json& path = member(cmd, "path");
  if (!path.is_array() || path.empty() || !path.back().is_string())
    throw ActionFailed("member path is not a list of names");
  const std::string name = path.back().get<std::string>();
  std::erase_if(_revealers, [](const auto& entry) { return !tk::Widget(entry.first).exists(); });
  // Copied: a revealer may add or remove revealers while it runs.
  auto revealers = _revealers;
  for (const auto& [owner, revealer] : revealers) {
    if (revealer(name)) {
      _last_see_shown = true;
      break;
    }
  }
  tk::Interp::get().call({"update", "idletasks"});
}

std::optional<Json> GantrelTk::wheel(const Json& cmd) {
  return _run_action(cmd, "wheel", &GantrelTk::_do_wheel);
}

void GantrelTk::_do_wheel(const Json& cmd) {
  std::string path = _widget_at(cmd, "wheel");
  tk::Widget widget(path);
  int root_x = int_member(cmd, "x"), root_y = int_member(cmd, "y");
  tk::Args words{"event", "generate", path};
  if (cmd.contains("delta")) {
    words.insert(words.end(), {"<MouseWheel>", "-delta", std::to_string(int_member(cmd, "delta"))});
  } else {
    int button = int_member(cmd, "button");
    if (button != 4 && button != 5) throw ActionFailed("member button is not 4 or 5");
    words.push_back("<Button-" + std::to_string(button) + ">");
  }
  words.insert(words.end(), {"-x", std::to_string(root_x - widget.winfo_int("rootx")), "-y",
                             std::to_string(root_y - widget.winfo_int("rooty")), "-rootx",
                             std::to_string(root_x), "-rooty", std::to_string(root_y)});
  auto& interp = tk::Interp::get();
  interp.call(words);
  interp.call({"update", "idletasks"});
}

std::optional<Json> GantrelTk::key(const Json& cmd) {
  return _run_action(cmd, "key", &GantrelTk::_do_key);
}

// The keysym is checked so that it can only name a key, never change the event pattern.
void GantrelTk::_do_key(const Json& cmd) {
  const Json& keysym = member(cmd, "keysym");
  if (!keysym.is_string() || keysym.get<std::string>().empty())
    throw ActionFailed("member keysym is not a text");
  const std::string name = keysym.get<std::string>();
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
      throw ActionFailed("keysym " + name + " names no key");
  if (SpareKey::keysym_of(name) == 0) throw ActionFailed("keysym " + name + " names no key");
  std::string pattern = "<";
  if (cmd.contains("modifiers")) {
    const Json& modifiers = cmd["modifiers"];
    if (!modifiers.is_array()) throw ActionFailed("member modifiers is not an array");
    for (const auto& modifier : modifiers) {
      if (modifier != "Control" && modifier != "Shift" && modifier != "Alt")
        throw ActionFailed("modifier " + modifier.dump() + " is none of Control, Shift, Alt");
      pattern += modifier.get<std::string>() + "-";
    }
  }
  pattern += "KeyPress-" + name + ">";
  auto& interp = tk::Interp::get();
  const std::string top = _window.valid() ? _window.path() : ".";
  // The widget with the focus now, in whichever of the program's windows; else the one
  // that last had it in the main window.
  std::string path = interp.call({"focus", "-displayof", top});
  if (path.empty()) path = interp.call({"focus", "-lastfor", top});
  if (path.empty()) path = top;
  interp.call({"focus", "-force", path});
  interp.update();
  std::string error;
  if (!interp.try_call({"event", "generate", path, pattern}, &error))
    throw ActionFailed("keysym " + name + " names no key (" + error + ")");
  interp.update();
}

// ---- actions ----------------------------------------------------------------------------

std::optional<Json> GantrelTk::click_left(const Json& cmd) {
  return _run_action(cmd, "click_left", &GantrelTk::_do_click_left);
}
std::optional<Json> GantrelTk::set_text(const Json& cmd) {
  return _run_action(cmd, "set_text", &GantrelTk::_do_set_text);
}
std::optional<Json> GantrelTk::lbox_select(const Json& cmd) {
  return _run_action(cmd, "lbox_select", &GantrelTk::_do_lbox_select);
}
std::optional<Json> GantrelTk::combobox_set(const Json& cmd) {
  return _run_action(cmd, "combobox_set", &GantrelTk::_do_combobox_set);
}
std::optional<Json> GantrelTk::menu_invoke(const Json& cmd) {
  return _run_action(cmd, "menu_invoke", &GantrelTk::_do_menu_invoke);
}

// Runs one action; a failure of any kind (bad member, no widget, a Tk error such as an
// operation the widget's class lacks) ends it with one log line and the answer "nak" with
// the same reason, so that a driver learns at once why nothing happened.
std::optional<Json> GantrelTk::_run_action(const Json& cmd, const char* name,
                                           void (GantrelTk::*action)(const Json&)) {
  std::string rsp = cmd.is_object() && cmd.contains("cmd") && cmd["cmd"].is_string()
                        ? cmd["cmd"].get<std::string>()
                        : std::string(name);
  // An action's own span: a nested command (run while this one lets Tk process events)
  // keeps its own landed widget.
  auto outer = std::exchange(_landed, std::nullopt);
  Json answer;
  try {
    if (!cmd.is_object()) throw ActionFailed("command is not an object");
    (this->*action)(cmd);
    answer = Json{{"rsp", rsp}, {"value", "ack"}};
  } catch (const std::exception& e) {
    _log(rsp + " failed: " + e.what());
    answer = Json{{"rsp", rsp}, {"value", "nak"}, {"reason", e.what()}};
  }
  if (auto landed = std::exchange(_landed, outer)) answer["widget"] = *landed;
  return answer;
}

// The program's widget that holds the command's screen point; its name path becomes the
// answer's "widget". `what` names the action in refusals ("click", "typing"). Refused,
// before anything is done: a point where the widget named by the command's "aim" (a name
// path) is not on top, and a widget that a dialog holding the input (a grab) shuts out,
// since a person's click there would do nothing either.
std::string GantrelTk::_widget_at(const Json& cmd, const char* what) {
  int x = int_member(cmd, "x");
  int y = int_member(cmd, "y");
  tk::Args words{"winfo", "containing"};
  if (_window.valid()) words.insert(words.end(), {"-displayof", _window.path()});
  words.insert(words.end(), {std::to_string(x), std::to_string(y)});
  auto& interp = tk::Interp::get();
  std::string path = interp.call(words);
  const std::string at = std::to_string(x) + "," + std::to_string(y);
  if (path.empty()) throw ActionFailed("no widget at " + at);
  const Json landed = name_path_of(path);
  _landed = landed;
  const std::string the_action =
      std::string("the ") + what + " at " + at + " would land on " + joined_names(landed);
  if (auto aim = cmd.find("aim"); aim != cmd.end()) {
    if (!aim->is_array() || aim->empty()) throw ActionFailed("member aim is not a name path");
    if (!starts_with_names(landed, *aim))
      throw ActionFailed(the_action + ", which covers " + joined_names(*aim));
  }
  for (const auto& holder : interp.call_list({"grab", "current"})) {
    if (path == holder || path.rfind(holder + ".", 0) == 0 || holder == ".") continue;
    throw ActionFailed(the_action + ", but " + joined_names(name_path_of(holder)) + " (" +
                       interp.call({"wm", "title", holder}) + ") is open and takes all input");
  }
  return path;
}

// Every event carries the point relative to the widget as its x and y, as Tk's own
// bindings read them (a scroll bar's trough, an entry's cursor, a list row), and the
// command's screen point as root x and y.
void GantrelTk::_do_click_left(const Json& cmd) {
  std::string path = _widget_at(cmd, "click");
  tk::Widget widget(path);
  int root_x = int_member(cmd, "x"), root_y = int_member(cmd, "y");
  tk::Args fields{"-x",     std::to_string(root_x - widget.winfo_int("rootx")),
                  "-y",     std::to_string(root_y - widget.winfo_int("rooty")),
                  "-rootx", std::to_string(root_x),
                  "-rooty", std::to_string(root_y)};
  for (const char* event : {"<Enter>", "<Button-1>", "<ButtonRelease-1>"}) {
    if (!widget.exists()) break;  // an earlier event's handler destroyed it
    tk::Args words{"event", "generate", path, event};
    words.insert(words.end(), fields.begin(), fields.end());
    tk::Interp::get().call(words);
  }
}

// Types msg as key presses into the widget at the point, then checks that the field holds
// what was sent: a character the field refused, or a Tab that moved the focus on (as a
// person's Tab does), ends in "nak" naming what the field holds.
void GantrelTk::_do_set_text(const Json& cmd) {
  std::string path = _widget_at(cmd, "typing");
  const Json& msg = member(cmd, "msg");
  if (!msg.is_string()) throw ActionFailed("member msg is not a text");
  auto& interp = tk::Interp::get();
  std::string cls = interp.call({"winfo", "class", path});
  if (!takes_text(cls)) throw ActionFailed("a widget of class " + cls + " takes no text");
  interp.call({"focus", "-force", path});
  interp.update();
  const bool multi_line = cls == "Text";
  interp.call({path, "delete", multi_line ? "1.0" : "0", "end"});
  for (const auto& ch : utf8_chars(msg.get<std::string>())) _type_char(path, ch);
  interp.update();
  const auto expected = expected_text(msg.get<std::string>(), multi_line);
  if (!expected || !tk::Widget(path).exists()) return;
  const std::string held =
      multi_line ? interp.call({path, "get", "1.0", "end-1c"}) : interp.call({path, "get"});
  if (held != *expected)
    throw ActionFailed("the field holds " + Json(held).dump() + ", not " + Json(*expected).dump());
}

// A character whose keysym no key of the keyboard map yields is typed through a spare
// keycode mapped to it for this one key press.
void GantrelTk::_type_char(const std::string& path, const std::string& ch) {
  const std::string name = keysym_for(ch);
  const unsigned long keysym = SpareKey::keysym_of(name);
  std::optional<SpareKey> spare;
  if (keysym != 0 && !SpareKey::has_key(keysym)) {
    spare.emplace(keysym);
    if (!spare->ok())
      throw ActionFailed("character " + Json(ch).dump() + " has no key and no key is spare");
  }
  std::string error;
  if (!tk::Interp::get().try_call({"event", "generate", path, "<KeyPress-" + name + ">"}, &error))
    throw ActionFailed("character " + Json(ch).dump() + " names no key (" + error + ")");
}

void GantrelTk::_do_lbox_select(const Json& cmd) {
  std::string path = _widget_at(cmd, "selection");
  const Json& opt_id = member(cmd, "opt_id");
  if (!opt_id.is_array()) throw ActionFailed("member opt_id is not an array");
  for (const auto& index : opt_id)
    if (!index.is_number_integer()) throw ActionFailed("member opt_id holds a non-integer index");
  auto& interp = tk::Interp::get();
  interp.call({path, "selection", "clear", "0", "end"});
  for (const auto& index : opt_id)
    interp.call({path, "selection", "set", std::to_string(index.get<int64_t>())});
  interp.call({"event", "generate", path, "<<ListboxSelect>>"});
}

void GantrelTk::_do_combobox_set(const Json& cmd) {
  std::string path = _widget_at(cmd, "selection");
  const Json& opt_id = member(cmd, "opt_id");
  if (!opt_id.is_string()) throw ActionFailed("member opt_id is not a text");
  auto& interp = tk::Interp::get();
  interp.call({path, "set", opt_id.get<std::string>()});
  interp.call({"event", "generate", path, "<<ComboboxSelected>>"});
}

void GantrelTk::_do_menu_invoke(const Json& cmd) {
  const Json& hash = member(cmd, "wgt_hash");
  if (!hash.is_number_integer()) throw ActionFailed("member wgt_hash is not an integer");
  auto it = _menu_hash.find(hash.get<int64_t>());
  if (it == _menu_hash.end()) throw ActionFailed("unknown wgt_hash " + hash.dump());
  // Copied: the entry's command may run a report that grows the table.
  MenuEntryRef entry = it->second;
  tk::Interp::get().call({entry.menu, "invoke", std::to_string(entry.index)});
}

// ---- toplevel windows -------------------------------------------------------------------

std::optional<Json> GantrelTk::window_close(const Json& cmd) {
  return _run_action(cmd, "window_close", &GantrelTk::_do_window_close);
}
std::optional<Json> GantrelTk::window_raise(const Json& cmd) {
  return _run_action(cmd, "window_raise", &GantrelTk::_do_window_raise);
}

// The toplevel that the command's "path" names (the root window included).
std::string GantrelTk::_toplevel_named(const Json& cmd) {
  const Json& names = member(cmd, "path");
  if (!names.is_array() || names.empty()) throw ActionFailed("member path is not a name path");
  const std::string path = _path_named(names);
  if (path.empty()) throw ActionFailed("no window " + joined_names(names));
  tk::WindowFacts facts;
  if (!tk::window_facts(path, facts) || !facts.top_level || facts.cls == "Menu")
    throw ActionFailed(joined_names(names) + " is a " + facts.cls + ", not a window");
  _landed = name_path_of(path);
  return path;
}

// As the window manager's close button: the window's own close handler runs (a dialog box
// answers cancel, the main window asks about unsaved changes); a window without one is
// destroyed, as Tk does.
void GantrelTk::_do_window_close(const Json& cmd) {
  const std::string path = _toplevel_named(cmd);
  auto& interp = tk::Interp::get();
  const std::string handler = interp.call({"wm", "protocol", path, "WM_DELETE_WINDOW"});
  if (handler.empty())
    interp.call({"destroy", path});
  else
    interp.call({"uplevel", "#0", handler});  // the handler Tk itself would run
}

void GantrelTk::_do_window_raise(const Json& cmd) {
  const std::string path = _toplevel_named(cmd);
  auto& interp = tk::Interp::get();
  const std::string state = interp.call({"wm", "state", path});
  if (state == "iconic" || state == "withdrawn") interp.call({"wm", "deiconify", path});
  interp.call({"raise", path});
  // As a window manager does when a person brings a window to the front: it gets the
  // keyboard, where its own last focus widget was.
  interp.call({"focus", "-force", interp.call({"focus", "-lastfor", path})});
  interp.call({"update", "idletasks"});
}

bool GantrelTk::answer_early(const std::string& reason) {
  return _server && _server->answer_early(reason);
}

// ---- window picture ---------------------------------------------------------------------

Json GantrelTk::picture(const Json& cmd) {
  try {
    if (!_window.valid()) throw ActionFailed("no window is recorded");
    const Json& path = member(cmd, "path");
    if (!path.is_string() || path.get_ref<const std::string&>().empty())
      throw ActionFailed("member path is not a file path");
    WindowPicture::Size size = WindowPicture::write(_window.path(), path.get<std::string>());
    return Json{{"rsp", "picture"},
                {"value", "ack"},
                {"path", path},
                {"width", size.width},
                {"height", size.height}};
  } catch (const std::exception& e) {
    _log(std::string("picture failed: ") + e.what());
    return Json{{"rsp", "picture"}, {"value", "nak"}, {"reason", e.what()}};
  }
}

Json GantrelTk::screen_size() const {
  if (!_window.valid())
    return Json{{"rsp", "screen_size"}, {"value", "nak"}, {"reason", "no window is recorded"}};
  return Json{{"rsp", "screen_size"},
              {"value", "ack"},
              {"width", _window.winfo_int("screenwidth")},
              {"height", _window.winfo_int("screenheight")}};
}

// ---- logging ----------------------------------------------------------------------------

void GantrelTk::_log(const std::string& text) const {
  if (svc::logger) svc::logger->info(text);
}

}  // namespace gantrel
