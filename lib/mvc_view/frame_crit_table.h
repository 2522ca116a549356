// The criteria table of the criteria screen: a title row and one row per criterion with a
// delete button, the rank in percent, the name, the raw rank (1 to 5) and the context.
// Every edit is checked as it is typed: accepted values go to the model at once, rejected
// ones stay in their widget and raise the screen's warning. Rows are ordered by rank,
// highest first; the order and the rank column change only when the table is refreshed.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "mvc_view/row_table.h"
#include "mvc_view/table_row.h"
#include "tk_layer.h"

namespace ordinex {

class FrameCriteria;
class FrameCritTable;
class ModelCriteria;

// The criteria table's title row: one light blue label per column.
class CritTitleRow : public TableRow {
 public:
  CritTitleRow(const tk::Widget& table_frame, int row) : TableRow(table_frame, row) {
    _sort_key = title_rank;
  }
  void create();
};

// One criterion; its sort key is crit_rank, the model's normalised weight.
class CritRow : public TableRow {
 public:
  static constexpr int max_name_length = 35;

  CritRow(FrameCritTable& table, int row, std::string critid);

  void create();
  // Re-reads the criterion's rank from the model and shows it in percent.
  void update();
  // Shows the model's rank in percent; the row keeps its place (its sort key) until the
  // next update, so that a row does not move under the person's typing.
  void show_rank();

  const std::string& critid() const { return _critid; }

  // The validation of the name ("name"), raw rank ("rawrank") and context ("context")
  // fields, with the text the widget would hold after the edit and Tk's validation
  // reason ("key", "focusin", "focusout", "forced"). Never rejects the edit.
  void _check_data(const std::string& critid, const std::string& field, const std::string& val,
                   const std::string& reason = "key");
  // Focus out or Enter in the name entry: a rejected name gives way to the stored one.
  void on_name_left();

 private:
  tk::Widget make_checked(const std::string& type, const tk::Args& options, const std::string& text,
                          const std::string& field);
  bool check_rawrank(const std::string& val);
  void check_context(const std::string& val);
  bool check_name(const std::string& val);

  FrameCritTable& _table;
  std::string _critid;
};

class FrameCritTable : public RowTable<TableRow> {
 public:
  struct Column {
    const char* title;
    const char* justify;
    int width;  // characters
  };
  // Narrow enough for the whole table to fit a 950-pixel window with Tk's default fonts;
  // longer names and contexts scroll inside their entries.
  static constexpr std::array<Column, 5> columns{{{"del.", "center", 3},
                                                  {"Rank", "center", 6},
                                                  {"Criteria", "left", 22},
                                                  {"Raw rank", "center", 10},
                                                  {"Context/Description", "left", 34}}};

  // Reads and edits crits; host is the main window that shows the criteria screen.
  FrameCritTable(ModelCriteria& crits, ScreenHost& host, const tk::Widget& master,
                 const tk::Args& options = {});

  // Builds the title row and one row per criterion of the model, then draws them.
  void init(FrameCriteria* parent);
  // Re-reads every row's rank, redraws.
  void update();
  // Every row shows the model's rank, in place (after a raw weight was taken).
  void show_ranks();
  // Appends a row for a criterion just added to the model; drawn by the next update.
  void add_crit(const std::string& critid);
  // Brings the criterion's row into view and gives its name entry the focus, text selected.
  void focus_name(const std::string& critid);
  // Delete button: asks to confirm with the current name, then removes the criterion. The
  // id is a copy: the row that holds it goes on the way.
  void on_del_pressed(std::string critid);

  void enable_update_btn();
  void set_warning(const std::string& msg);
  // keep_notice: a notice (show_notice) stays; only a warning is cleared.
  void clear_warning(bool keep_notice = false);
  // A line that tells what was done, not what is wrong: Done stays enabled.
  void show_notice(const std::string& msg);
  // Results follow every accepted edit.
  void update_results() const { _host.update_results(); }

  ModelCriteria& crits() const { return _crits; }
  AutomationNames& names() const { return _host.names(); }

 private:
  void redraw();

  ModelCriteria& _crits;
  FrameCriteria* _parent = nullptr;
};

}  // namespace ordinex
