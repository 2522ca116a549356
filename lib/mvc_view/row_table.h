// What the task table and the criteria table share: a frame that owns its rows (title row
// first), grids only the rows in view through a TableViewport, and answers the agent's
// "see" for the names of its row cells, "{prefix}{n}". The scroll bar is made in the
// table's master, which places it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mvc_view/frame_scrollable.h"
#include "mvc_view/screen_host.h"
#include "mvc_view/table_row.h"
#include "tk_layer.h"

namespace ordinex {

template <class Row>
class RowTable : public tk::Widget {
 public:
  // The table's automation name and the names of its row cells, as reveal_named takes them.
  struct Naming {
    std::string name;
    std::vector<std::string> prefixes;
    std::string open_ended;
  };

  RowTable(const RowTable&) = delete;
  RowTable& operator=(const RowTable&) = delete;

  const std::vector<std::unique_ptr<Row>>& table() const { return _table; }
  TableViewport& viewport() { return *_viewport; }
  // Brings the row made as table row n + 1 into view; false when no row has that n.
  bool see_row(int n) { return _viewport->see_row(n); }

 protected:
  RowTable(ScreenHost& host, const tk::Widget& master, const tk::Args& options,
           const std::string& path_prefix, Naming naming)
      : tk::Widget(tk::Widget::create("frame", master, options, path_prefix)),
        _host(host),
        _naming(std::move(naming)) {
    _host.names().set_name(*this, _naming.name);
    _viewport = std::make_unique<TableViewport>(*this, master, [this] {
      std::vector<TableRow*> rows;
      for (const auto& row : _table) rows.push_back(row.get());
      return rows;
    });
    _host.names().add_revealer(*this, [this](const std::string& name) {
      return _viewport->reveal_named(name, _naming.prefixes, _naming.open_ended);
    });
  }
  ~RowTable() {
    _host.names().remove_revealer(*this);
    _viewport.reset();
    destroy();
  }

  // Adds a row just made (its cells created) at the end; it takes the table's events.
  Row& append(std::unique_ptr<Row> row) {
    _viewport->take_new_row(*row);
    _table.push_back(std::move(row));
    return *_table.back();
  }
  void update_screen() const { _host.update_screen(); }

  ScreenHost& _host;
  std::vector<std::unique_ptr<Row>> _table;
  std::unique_ptr<TableViewport> _viewport;

 private:
  Naming _naming;
};

}  // namespace ordinex
