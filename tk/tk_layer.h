// The one way into Tcl/Tk for the whole program.
//
// One interpreter lives on the thread that creates it (the GUI thread). Every call is an
// argument vector run with Tcl_EvalObjv, so user text is never parsed as Tcl. C++
// callbacks become Tcl commands; an exception never escapes into Tcl. Other threads reach
// the GUI thread only through tk::post.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

struct Tcl_Interp;

namespace tk {

using Args = std::vector<std::string>;

// A C++ command callable from Tcl. It receives the words after the command name and
// returns the command's result text.
using Callback = std::function<std::string(const Args& args)>;

// Raised by Interp::call when Tcl answers TCL_ERROR; what() is Tcl's message.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Interp {
 public:
  // Creates the interpreter on the calling thread, which becomes the GUI thread.
  // argv0 lets Tcl find its encodings (without it non-ASCII text breaks). Creating twice
  // returns the first interpreter, unless its root window has been destroyed: then a fresh
  // interpreter with a new root window replaces it (references to the old one are no longer
  // valid), as a process needs that shows a window again after closing its first, such as
  // one process running many GUI tests. Throws tk::Error when Tk cannot start (no display).
  static Interp& create(const char* argv0 = nullptr);
  // The interpreter made by create(); throws tk::Error when there is none.
  static Interp& get();
  static bool exists();

  Interp(const Interp&) = delete;
  Interp& operator=(const Interp&) = delete;

  Tcl_Interp* raw() const { return _interp; }

  // Runs one command given as words. Throws tk::Error on failure.
  std::string call(const Args& words);
  // Same, returning the result split as a Tcl list.
  std::vector<std::string> call_list(const Args& words);
  // Same, without throwing: false on failure, with Tcl's message in *result.
  bool try_call(const Args& words, std::string* result = nullptr);

  // Registers a C++ callback as a Tcl command and returns its unique name. When owner
  // names a widget path, the command is deleted together with that widget (see
  // Widget::destroy) or with any ancestor of it.
  std::string add_command(Callback callback, const std::string& owner = "");
  std::string add_command(std::function<void()> action, const std::string& owner = "");
  void delete_command(const std::string& name);
  void delete_commands_of(const std::string& path);
  size_t command_count() const;

  // Runs action once after ms milliseconds on the event loop (no script involved), unless
  // the interpreter has been replaced by then (see create): the action is then dropped.
  void after(int ms, std::function<void()> action);

  // Where background errors and escaped callback exceptions are reported. The default
  // writes to standard error.
  void set_error_sink(std::function<void(const std::string&)> sink);
  void report_error(const std::string& message);

  // Runs the event loop until the root window is gone.
  void main_loop();
  // Processes every pending event ("update").
  void update();

  // A fresh child path under parent: ".{prefix}{n}" or "{parent}.{prefix}{n}".
  std::string new_path(const std::string& parent, const std::string& prefix);

 private:
  explicit Interp(const char* argv0);
  Tcl_Interp* _interp = nullptr;
};

// Remembers the program's argv[0] for the interpreter that Interp::create makes later
// (Tcl needs it to find its encodings). Call it first thing in main.
void set_program_path(const char* argv0);

// Runs fn on the GUI thread, from any thread. Posted work also runs inside nested event
// loops (modal dialogs, update). Does nothing when no interpreter exists.
void post(std::function<void()> fn);

// True on the thread that created the interpreter.
bool on_gui_thread();

// The child widget paths of path in Tk's order, without Tk's internal windows (paths
// holding '#', such as the clones of a menu bar).
std::vector<std::string> children(const std::string& path);

// A properly quoted Tcl list of words, for the few places Tk insists on a script (bind,
// -validatecommand with %-fields). Fixed words must not contain '%'.
std::string script(const Args& words);

// A widget handle: its path name plus helpers. Copying a handle copies the name only.
class Widget {
 public:
  Widget() = default;
  explicit Widget(std::string path) : _path(std::move(path)) {}

  // Creates a widget of Tk command `type` ("label", "ttk::combobox", ...) under parent
  // with the given options. The path is generated from parent and prefix.
  static Widget create(const std::string& type, const Widget& parent, const Args& options = {},
                       const std::string& prefix = "w");
  static Widget root() { return Widget("."); }

  const std::string& path() const { return _path; }
  bool valid() const { return !_path.empty(); }
  bool exists() const;

  // "{path} {words...}"
  std::string call(const Args& words) const;
  void configure(const Args& options) const;
  // Makes action the widget's -command, as a Tcl command owned by the widget: it is deleted
  // together with the widget.
  void set_command(std::function<void()> action) const;
  std::string cget(const std::string& option) const;
  void grid(const Args& options = {}) const;
  void grid_forget() const;
  void pack(const Args& options = {}) const;
  void pack_forget() const;
  void place(const Args& options = {}) const;
  std::string winfo(const std::string& what) const;
  int winfo_int(const std::string& what) const;
  // bind {path} {sequence} {callback fields...}; fields are %-codes such as "%x".
  void bind(const std::string& sequence, Callback callback, const Args& fields = {}) const;
  // Destroys the Tk widget and the callbacks owned by it and its descendants.
  void destroy();

  bool operator==(const Widget& other) const { return _path == other._path; }

 private:
  std::string _path;
};

}  // namespace tk
