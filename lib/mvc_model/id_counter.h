// The next free identifier number of one collection: "c{n}" for criteria, "t{n}" for
// tasks. The model owns one per collection, writes it to the document as "next_crit_id"
// or "next_task_id", and lends it to the collection, which takes numbers from it. Changing
// it is part of the operation that does so; it reports nothing itself.
#pragma once

#include <cstdint>

namespace ordinex {

class IdCounter {
 public:
  int64_t next() const { return _next; }
  void advance() { ++_next; }
  void set(int64_t next) { _next = next; }

 private:
  int64_t _next = 1;
};

}  // namespace ordinex
