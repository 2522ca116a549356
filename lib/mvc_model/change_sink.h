// Where the parts of the model report that the document changed. Each public operation
// that may change the document runs as a ChangeSink::Operation; the operations it calls on
// other parts (a criterion added gives every criterion's comparison map its pairs) run
// nested inside it. The changes noted while operations are open are reported once, when
// the outermost operation finishes, after all of its data is in place: a listener that
// reads the model sees the whole change, and a listener that throws finds the model
// consistent. An operation left by an exception (an abort that a test turns into one)
// reports nothing. The sink can also be told when an outermost operation opens, before
// anything in it changes.
#pragma once

#include <functional>
#include <utility>

namespace ordinex {

class ChangeSink {
 public:
  // report runs once per outermost operation that noted a change; opening (if any) runs
  // as each outermost operation opens.
  explicit ChangeSink(std::function<void()> report, std::function<void()> opening = {})
      : _report(std::move(report)), _opening(std::move(opening)) {}
  ChangeSink(const ChangeSink&) = delete;
  ChangeSink& operator=(const ChangeSink&) = delete;

  class Operation {
   public:
    explicit Operation(ChangeSink& sink) : _sink(sink) {
      if (_sink._depth++ == 0 && _sink._opening) _sink._opening();
    }
    ~Operation() {
      if (!_finished) _sink._leave(false);
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // The document changed (or will have, once the operation finishes).
    void changed() { _sink._changed = true; }
    // The data is consistent again: the outermost operation reports what was noted.
    void finish() {
      _finished = true;
      _sink._leave(true);
    }

   private:
    ChangeSink& _sink;
    bool _finished = false;
  };

 private:
  void _leave(bool report) {
    if (--_depth > 0) return;
    const bool changed = std::exchange(_changed, false);
    if (report && changed) _report();
  }

  std::function<void()> _report;
  std::function<void()> _opening;
  int _depth = 0;
  bool _changed = false;
};

}  // namespace ordinex
