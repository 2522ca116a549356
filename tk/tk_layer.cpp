/*
 * Drives one Tcl interpreter with Tk from C++. Commands go in as lists of words, which become Tcl
 * objects and are evaluated without being parsed as a script; results return as standard UTF-8. In
 * the other direction add_command registers a callback under a generated Tcl command name, which
 * widget options and bindings then mention. Interpreter, callbacks, timers and error sink live in
 * one shared state, so Interp::create has to come before any widget. Other threads hand work to
 * the GUI thread through post.
 */
#include "tk_layer.h"

#include <tcl.h>
#include <tk.h>

#include <atomic>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>

namespace tk {
namespace {

// The data behind one Tcl command. Tcl holds the pointer, and the entry is freed when the command
// is deleted, or by command_proc if that happens during a call.
struct CommandEntry {
  Callback callback;
  // The widget path the command belongs to; when empty, delete_commands_of leaves the command
  // alone.
  std::string owner;
  // A callback may delete its own command (a button that destroys its own widget, an
  // Exit that destroys the root): the entry then lives on until the callback returns.
  int running = 0;
  bool deleted = false;
};

// Process-wide state of the layer. Never destroyed: posted events or late callbacks may
// still reach it while the process ends.
struct TimerEntry;

struct State {
  Interp* interp = nullptr;
  Tcl_ThreadId gui_thread{};
  // An index by command name for counting and for finding a widget's commands; command_deleted
  // keeps it in step with Tcl.
  std::map<std::string, CommandEntry*> commands;
  // The actions of Interp::after still waiting (GUI thread only).
  std::map<TimerEntry*, Tcl_TimerToken> timers;
  std::function<void(const std::string&)> error_sink;
  // Both counters only go up, even when the interpreter is replaced, so a stale name does not come
  // to mean a newer command or widget.
  unsigned long command_counter = 0;
  unsigned long path_counter = 0;
  std::mutex post_mutex;  // guards interp/gui_thread reads from other threads
  std::string program_path;
};

State& state() {
  static State& s = *new State;
  return s;
}

// Text crosses between C++ and Tcl only through new_obj and obj_text. C++ holds standard
// UTF-8; Tcl 8.6 keeps NUL as C0 80 and characters beyond U+FFFF as two surrogates of
// three bytes each, so both directions convert with Tcl's own "utf-8" encoding. Text of
// ASCII characters other than NUL is the same in both forms and is passed as it is.
Tcl_Encoding utf8_encoding() {
  static const Tcl_Encoding encoding = Tcl_GetEncoding(nullptr, "utf-8");  // kept for good
  return encoding;
}

bool same_in_both_forms(const char* text, size_t len) {
  for (size_t i = 0; i < len; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // These are the bytes where the forms can differ: NUL is one byte in C++ but two in Tcl, and a
    // lead byte from 0x80 up may begin a character Tcl splits into surrogates.
    if (byte == 0 || byte >= 0x80) return false;
  }
  return true;
}

// The object comes back with a reference count of zero: the caller must take a reference or hand
// it to something that does, such as a list.
Tcl_Obj* new_obj(const std::string& text) {
  if (same_in_both_forms(text.data(), text.size()))
    return Tcl_NewStringObj(text.data(), static_cast<int>(text.size()));
  Tcl_DString internal;
  Tcl_ExternalToUtfDString(utf8_encoding(), text.data(), static_cast<int>(text.size()), &internal);
  Tcl_Obj* obj = Tcl_NewStringObj(Tcl_DStringValue(&internal), Tcl_DStringLength(&internal));
  Tcl_DStringFree(&internal);
  return obj;
}

std::string obj_text(Tcl_Obj* obj) {
  int len = 0;
  const char* s = Tcl_GetStringFromObj(obj, &len);
  const auto size = static_cast<size_t>(len);
  if (same_in_both_forms(s, size)) return std::string(s, size);
  Tcl_DString external;
  Tcl_UtfToExternalDString(utf8_encoding(), s, len, &external);
  std::string text(Tcl_DStringValue(&external), static_cast<size_t>(Tcl_DStringLength(&external)));
  Tcl_DStringFree(&external);
  return text;
}

Tcl_Obj* make_list(const Args& words) {
  Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
  for (const auto& w : words) Tcl_ListObjAppendElement(nullptr, list, new_obj(w));
  return list;
}

bool eval_words(Tcl_Interp* interp, const Args& words, std::string* result) {
  std::vector<Tcl_Obj*> objs;
  objs.reserve(words.size());
  for (const auto& w : words) {
    Tcl_Obj* o = new_obj(w);
    // Holds each word for the whole evaluation, during which the command may take and drop
    // references of its own.
    Tcl_IncrRefCount(o);
    objs.push_back(o);
  }
  // Global scope, so a call made from a callback inside a Tcl procedure does not see that
  // procedure's local variables.
  int rc = Tcl_EvalObjv(interp, static_cast<int>(objs.size()), objs.data(), TCL_EVAL_GLOBAL);
  for (auto* o : objs) Tcl_DecrRefCount(o);
  // The interpreter holds its own reference to the result, so releasing the words first does no
  // harm. After a failure this is Tcl's error message.
  if (result) *result = obj_text(Tcl_GetObjResult(interp));
  return rc == TCL_OK;
}

int command_proc(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  auto* entry = static_cast<CommandEntry*>(data);
  Args args;
  args.reserve(objc > 0 ? static_cast<size_t>(objc - 1) : 0);
  // objv[0] is the command's own name, so the callback's arguments start at 1.
  for (int i = 1; i < objc; ++i) args.push_back(obj_text(objv[i]));
  std::string result;
  // A count and not a flag, because a callback can enter itself again through the event loop; only
  // the outermost return may free the entry.
  ++entry->running;
  try {
    // Exceptions stop here, as they must not unwind through Tcl's C frames. They are reported, and
    // Tcl gets an empty result with TCL_OK.
    result = entry->callback(args);
  } catch (const std::exception& e) {
    Interp::get().report_error(std::string("callback ") + obj_text(objv[0]) + ": " + e.what());
  } catch (...) {
    Interp::get().report_error(std::string("callback ") + obj_text(objv[0]) +
                               ": unknown exception");
  }
  // The entry must not be touched after this line. If the command was deleted meanwhile, this
  // frees the callback that has just returned.
  if (--entry->running == 0 && entry->deleted) delete entry;
  // Set last, because Tcl calls made by the callback overwrite the interpreter's result.
  Tcl_SetObjResult(interp, new_obj(result));
  return TCL_OK;
}

// Tcl calls this however the command goes: by delete_command or along with its interpreter. The
// search is by entry, since Tcl passes no name.
void command_deleted(ClientData data) {
  auto* entry = static_cast<CommandEntry*>(data);
  auto& cmds = state().commands;
  for (auto it = cmds.begin(); it != cmds.end(); ++it) {
    if (it->second == entry) {
      cmds.erase(it);
      break;
    }
  }
  if (entry->running > 0)
    entry->deleted = true;
  else
    delete entry;
}

struct PostedEvent {
  Tcl_Event header;  // must be first: Tcl frees the event through this pointer
  // A pointer, because Tcl releases the event as raw memory and would run no destructor;
  // run_posted takes ownership and deletes it.
  std::function<void()>* fn;
};

int run_posted(Tcl_Event* event, int /*flags*/) {
  auto* posted = reinterpret_cast<PostedEvent*>(event);
  std::unique_ptr<std::function<void()>> fn(posted->fn);
  try {
    (*fn)();
  } catch (const std::exception& e) {
    if (Interp::exists()) Interp::get().report_error(std::string("posted work: ") + e.what());
  } catch (...) {
    if (Interp::exists()) Interp::get().report_error("posted work: unknown exception");
  }
  // 1 tells Tcl the event is finished and can be freed; 0 would leave it in the queue to be tried
  // again.
  return 1;
}

struct TimerEntry {
  std::function<void()> fn;
};

void run_timer(ClientData data) {
  std::unique_ptr<TimerEntry> entry(static_cast<TimerEntry*>(data));
  // Taken out before the action runs: if the action replaces the interpreter, create deletes every
  // timer still listed and would otherwise free this entry a second time.
  state().timers.erase(entry.get());
  try {
    entry->fn();
  } catch (const std::exception& e) {
    Interp::get().report_error(std::string("timer: ") + e.what());
  } catch (...) {
    Interp::get().report_error("timer: unknown exception");
  }
}

// The dot check keeps siblings apart: ".a.b" lies under ".a", but ".ab" does not, although it
// starts with the same characters.
bool is_same_or_descendant(const std::string& path, const std::string& ancestor) {
  if (ancestor == ".") return !path.empty() && path[0] == '.';
  return path == ancestor ||
         (path.size() > ancestor.size() && path.compare(0, ancestor.size(), ancestor) == 0 &&
          path[ancestor.size()] == '.');
}

}  // namespace

// ---- Interp -----------------------------------------------------------------------------

Interp::Interp(const char* argv0) {
  const std::string& remembered = state().program_path;
  // An explicit argv0 wins over the path remembered by set_program_path. Tcl needs this call
  // before the first interpreter is made.
  Tcl_FindExecutable(argv0 ? argv0 : (remembered.empty() ? nullptr : remembered.c_str()));
  _interp = Tcl_CreateInterp();
  if (Tcl_Init(_interp) != TCL_OK || Tk_Init(_interp) != TCL_OK) {
    // Copied out before the interpreter that holds the message is deleted.
    std::string msg = obj_text(Tcl_GetObjResult(_interp));
    Tcl_DeleteInterp(_interp);
    _interp = nullptr;
    throw Error("Tk cannot start: " + msg);
  }
}

Interp& Interp::create(const char* argv0) {
  auto& s = state();
  // While the root window lives, a further call changes nothing and returns the same interpreter,
  // ignoring argv0.
  if (s.interp && Tk_MainWindow(s.interp->_interp) != nullptr) return *s.interp;
  if (s.interp) {
    // The root window was destroyed: the interpreter can show nothing any more, so a fresh
    // one with a root window of its own replaces it. Deleting it deletes its commands.
    Interp* spent = s.interp;
    {
      // From here until the new interpreter is stored, post finds none and drops its work.
      std::lock_guard<std::mutex> lock(s.post_mutex);
      s.interp = nullptr;
    }
    Tcl_DeleteInterp(spent->_interp);
    delete spent;
    // Tcl's timers outlive interpreters: the actions still waiting were meant for the
    // spent interpreter's windows and would find the new one's.
    for (auto& [entry, token] : s.timers) {
      Tcl_DeleteTimerHandler(token);
      delete entry;
    }
    s.timers.clear();
  }
  auto* interp = new Interp(argv0);
  {
    std::lock_guard<std::mutex> lock(s.post_mutex);
    s.interp = interp;
    // The thread that calls create becomes the one posted work runs on.
    s.gui_thread = Tcl_GetCurrentThread();
  }
  // Tk's own background-error handler opens a modal dialog and waits: headless runs and
  // the automation server would hang. Report through the error sink instead.
  std::string bgerror = interp->add_command([](const Args& args) {
    Interp::get().report_error("background error: " + (args.empty() ? std::string() : args[0]));
    return std::string();
  });
  interp->call({"interp", "bgerror", "", bgerror});
  return *interp;
}

Interp& Interp::get() {
  auto* interp = state().interp;
  if (!interp) throw Error("no Tk interpreter");
  return *interp;
}

bool Interp::exists() { return state().interp != nullptr; }

std::string Interp::call(const Args& words) {
  std::string result;
  // After a failure result holds Tcl's message, which becomes the text of the exception.
  if (!eval_words(_interp, words, &result)) throw Error(result);
  return result;
}

std::vector<std::string> Interp::call_list(const Args& words) {
  call(words);
  // Reads the result again as an object, so that Tcl splits the list and an element containing
  // spaces stays whole.
  Tcl_Obj* res = Tcl_GetObjResult(_interp);
  // Keeps the list alive while elems points into it, even if the interpreter's result is replaced.
  Tcl_IncrRefCount(res);
  int count = 0;
  Tcl_Obj** elems = nullptr;
  std::vector<std::string> out;
  // A result that is not a valid list gives an empty vector instead of an exception.
  if (Tcl_ListObjGetElements(_interp, res, &count, &elems) == TCL_OK) {
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(obj_text(elems[i]));
  }
  Tcl_DecrRefCount(res);
  return out;
}

bool Interp::try_call(const Args& words, std::string* result) {
  std::string r;
  bool ok = eval_words(_interp, words, &r);
  if (result) *result = std::move(r);
  return ok;
}

std::string Interp::add_command(Callback callback, const std::string& owner) {
  auto& s = state();
  std::string name = "ordx_cb" + std::to_string(++s.command_counter);
  auto* entry = new CommandEntry{std::move(callback), owner};
  s.commands[name] = entry;
  // From here Tcl controls the entry's lifetime: command_deleted is called when the command goes.
  Tcl_CreateObjCommand(_interp, name.c_str(), command_proc, entry, command_deleted);
  return name;
}

std::string Interp::add_command(std::function<void()> action, const std::string& owner) {
  // Drops whatever arguments Tcl adds and gives it an empty result, so a plain action fits any
  // place that takes a command.
  return add_command(
      [action = std::move(action)](const Args&) {
        action();
        return std::string();
      },
      owner);
}

void Interp::delete_command(const std::string& name) { Tcl_DeleteCommand(_interp, name.c_str()); }

void Interp::delete_commands_of(const std::string& path) {
  // Names are collected first, because each deletion erases from the map through command_deleted
  // and would invalidate the loop's iterator.
  std::vector<std::string> doomed;
  for (const auto& [name, entry] : state().commands)
    if (!entry->owner.empty() && is_same_or_descendant(entry->owner, path)) doomed.push_back(name);
  for (const auto& name : doomed) delete_command(name);
}

size_t Interp::command_count() const { return state().commands.size(); }

void Interp::after(int ms, std::function<void()> action) {
  auto* entry = new TimerEntry{std::move(action)};
  // The token is kept so that create can cancel the timer; run_timer frees the entry in the normal
  // case.
  state().timers[entry] = Tcl_CreateTimerHandler(ms, run_timer, entry);
}

void Interp::set_error_sink(std::function<void(const std::string&)> sink) {
  state().error_sink = std::move(sink);
}

void Interp::report_error(const std::string& message) {
  auto& sink = state().error_sink;
  if (sink) {
    try {
      sink(message);
      return;
    } catch (...) {
      // fall through to standard error
    }
  }
  std::cerr << "tk: " << message << std::endl;
}

void Interp::main_loop() { Tk_MainLoop(); }

void Interp::update() { call({"update"}); }

std::string Interp::new_path(const std::string& parent, const std::string& prefix) {
  // With prefix "button" and the counter reaching 7, the path is ".button7" under the root and
  // ".frame3.button7" under ".frame3"; the root's own dot is not doubled.
  std::string id = prefix + std::to_string(++state().path_counter);
  return parent == "." ? "." + id : parent + "." + id;
}

// ---- free functions ---------------------------------------------------------------------

void set_program_path(const char* argv0) { state().program_path = argv0 ? argv0 : ""; }

void post(std::function<void()> fn) {
  auto& s = state();
  // Held until the event is queued, so create cannot swap the interpreter or thread between the
  // check and the queueing.
  std::lock_guard<std::mutex> lock(s.post_mutex);
  if (!s.interp) return;
  // Allocated with ckalloc because Tcl itself frees the event once run_posted has handled it.
  auto* event = reinterpret_cast<PostedEvent*>(ckalloc(sizeof(PostedEvent)));
  event->header.proc = run_posted;
  event->header.nextPtr = nullptr;
  event->fn = new std::function<void()>(std::move(fn));
  Tcl_ThreadQueueEvent(s.gui_thread, &event->header, TCL_QUEUE_TAIL);
  Tcl_ThreadAlert(s.gui_thread);  // without it the event waits for an unrelated wake-up
}

bool on_gui_thread() {
  auto& s = state();
  return s.interp && Tcl_GetCurrentThread() == s.gui_thread;
}

std::vector<std::string> children(const std::string& path) {
  std::vector<std::string> out;
  // Tk's menu clones carry "#" in their names. The whole path is searched, so everything below a
  // clone is left out too.
  for (auto& child : Interp::get().call_list({"winfo", "children", path}))
    if (child.find('#') == std::string::npos) out.push_back(std::move(child));
  return out;
}

std::string script(const Args& words) {
  // Tcl's list form quotes each word where needed, so the text evaluates back to the same words:
  // "cmd" and "a b" become cmd {a b}.
  Tcl_Obj* list = make_list(words);
  Tcl_IncrRefCount(list);
  std::string text = obj_text(list);
  Tcl_DecrRefCount(list);
  return text;
}

// ---- Widget -----------------------------------------------------------------------------

Widget Widget::create(const std::string& type, const Widget& parent, const Args& options,
                      const std::string& prefix) {
  auto& interp = Interp::get();
  Widget w(interp.new_path(parent.path(), prefix));
  Args words{type, w.path()};
  words.insert(words.end(), options.begin(), options.end());
  // Throws when Tk refuses the type or an option, so no Widget is returned for a window that was
  // not made.
  interp.call(words);
  return w;
}

bool Widget::exists() const {
  return valid() && Interp::get().call({"winfo", "exists", _path}) == "1";
}

std::string Widget::call(const Args& words) const {
  Args all{_path};
  all.insert(all.end(), words.begin(), words.end());
  return Interp::get().call(all);
}

void Widget::configure(const Args& options) const {
  Args words{"configure"};
  words.insert(words.end(), options.begin(), options.end());
  call(words);
}

void Widget::set_command(std::function<void()> action) const {
  // Owned by the widget's path, so destroying the widget or one of its ancestors through destroy()
  // deletes the command too.
  configure({"-command", Interp::get().add_command(std::move(action), _path)});
}

std::string Widget::cget(const std::string& option) const { return call({"cget", option}); }

namespace {
void manage(const std::string& manager, const std::string& path, const Args& options) {
  Args words{manager, path};
  words.insert(words.end(), options.begin(), options.end());
  Interp::get().call(words);
}
}  // namespace

void Widget::grid(const Args& options) const { manage("grid", _path, options); }
void Widget::grid_forget() const { Interp::get().call({"grid", "forget", _path}); }
void Widget::pack(const Args& options) const { manage("pack", _path, options); }
void Widget::pack_forget() const { Interp::get().call({"pack", "forget", _path}); }
void Widget::place(const Args& options) const { manage("place", _path, options); }

std::string Widget::winfo(const std::string& what) const {
  return Interp::get().call({"winfo", what, _path});
}

// Meant for numeric answers such as a width; stoi throws when the text does not start with a
// number.
int Widget::winfo_int(const std::string& what) const { return std::stoi(winfo(what)); }

void Widget::bind(const std::string& sequence, Callback callback, const Args& fields) const {
  auto& interp = Interp::get();
  // The command name comes first and the fields follow as its arguments, for example "ordx_cb5
  // %W". Tk replaces the fields at each event before the script runs.
  Args words{interp.add_command(std::move(callback), _path)};
  words.insert(words.end(), fields.begin(), fields.end());
  interp.call({"bind", _path, sequence, script(words)});
}

void Widget::destroy() {
  // With no interpreter left there is no window to destroy, and Interp::get would throw.
  if (!valid() || !Interp::exists()) return;
  auto& interp = Interp::get();
  // try_call, so that a destroy Tk refuses does not throw. The commands go only afterwards, as
  // bindings to the widget's destruction still need theirs while it runs.
  interp.try_call({"destroy", _path});
  interp.delete_commands_of(_path);
}

}  // namespace tk
