// The two row tables (task table, criteria table) built alone on a model, with a recording
// host in place of the main window: what they name, which revealer they hold, and what
// they ask of their host.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model.h"
#include "mvc_view/frame_crit_table.h"
#include "mvc_view/frame_task_table.h"
#include "support/recording_host.h"
#include "tk_gui_test.h"

namespace ordinex {
namespace {

// Builds each table directly on a small model of two tasks and one criterion, then compares what
// the model stores with what the recording host was told. SetUp fills the model before a test
// makes its table. Model and host are members of the fixture, so they outlive the tables, which
// are locals of the tests. Edits are made by calling a row's handlers directly, or by Tk calls on
// a widget whose path comes from the recorded names.
class RowTableTest : public tk::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    model.load_new("untitled.json");
    model.tasks.add("alpha");
    model.tasks.add("beta");
    model.crits.add("cost");
    critid = model.crits.ids().at(0);
  }
  const testing::RecordingNames& names() const { return host.recorded_names; }
  // EXPECT is used because gtest's ASSERT macros need a function returning void. An unknown name
  // marks the test as failed, and the empty path still goes back to the caller.
  std::string path_of(const std::string& name) const {
    const std::string path = names().path_of(name);
    EXPECT_FALSE(path.empty()) << name;
    return path;
  }
  std::unique_ptr<FrameTaskTable> task_table() {
    auto table = std::make_unique<FrameTaskTable>(model, host, tk::Widget::root());
    table->init(nullptr);
    return table;
  }
  // The cast skips rows of other kinds. The reference points into the table, so it must not be
  // used after the table is gone. With no row to return, the throw ends the test as failed.
  TaskRow& row_of(const FrameTaskTable& table, const std::string& name) {
    for (const auto& row : table.table())
      if (auto* task = dynamic_cast<TaskRow*>(row.get()))
        if (model.tasks.name_for(task->taskid()) == name) return *task;
    throw std::runtime_error("no row for " + name);
  }

  Model model;
  testing::RecordingHost host;
  std::string critid;
};

TEST_F(RowTableTest, EachTableNamesItsCellsAndHoldsItsRevealerWhileItLives) {
  struct Case {
    std::string table_name, cell_name, foreign_name;
  };
  for (const Case& c : {Case{"tasktable", "task-name-1", "crittable-name-0"},
                        Case{"crittable", "crittable-name-0", "task-name-1"}}) {
    SCOPED_TRACE(c.table_name);
    std::shared_ptr<tk::Widget> table;  // deletes the table as the type it was made
    if (c.table_name == "tasktable") {
      table = task_table();
    } else {
      auto crit_table = std::make_unique<FrameCritTable>(model.crits, host, tk::Widget::root());
      crit_table->init(nullptr);
      table = std::move(crit_table);
    }
    // The path is copied while the table lives, because it is needed again after the reset to ask
    // whether the revealer went with it.
    const std::string path = table->path();
    EXPECT_EQ(names().name_of(path), c.table_name);
    path_of(c.cell_name);
    ASSERT_TRUE(names().has_revealer(path));
    EXPECT_TRUE(names().reveal(path, c.cell_name));
    EXPECT_FALSE(names().reveal(path, c.foreign_name));
    table.reset();
    EXPECT_FALSE(names().has_revealer(path));
  }
}

TEST_F(RowTableTest, TaskTableTellsItsHostOfNamesAndOpensTheCompareScreenThroughIt) {
  auto table = task_table();
  interp->call({path_of("task-crit-0"), "invoke"});
  EXPECT_EQ(host.compares, std::vector<std::string>{critid});

  TaskRow& alpha = row_of(*table, "alpha");
  // "beta" belongs to the other task, so the model keeps "alpha" and the host gets a warning.
  // "gamma" is free: it is stored, and an empty warning clears the earlier one.
  alpha.on_name_check("beta");
  EXPECT_EQ(host.warnings.back(), "task \"beta\" already exists");
  EXPECT_EQ(model.tasks.name_for(alpha.taskid()), "alpha");
  alpha.on_name_check("gamma");
  EXPECT_EQ(host.warnings.back(), "");
  EXPECT_EQ(model.tasks.name_for(alpha.taskid()), "gamma");

  // The entry still shows what was typed last; leaving it puts the stored name back.
  const tk::Widget entry = alpha.cells().at(1).widget;
  // With validation off, the delete and insert run no validation command, so the entry can show
  // "beta" while the model still holds "gamma".
  entry.configure({"-validate", "none"});
  entry.call({"delete", "0", "end"});
  entry.call({"insert", "0", "beta"});
  alpha.on_name_left();
  EXPECT_EQ(entry.call({"get"}), "gamma");
  EXPECT_EQ(host.warnings.back(), "task name kept as \"gamma\"");
}

TEST_F(RowTableTest, CriteriaTableAsksItsHostToRefreshTheResultsAfterEachAcceptedEdit) {
  FrameCritTable table(model.crits, host, tk::Widget::root());
  table.init(nullptr);
  // The cast gives null if entry 1 is another kind of row, and the assertion then ends the test
  // before the pointer is used.
  auto* row = dynamic_cast<CritRow*>(table.table().at(1).get());
  ASSERT_NE(row, nullptr);
  // Counting from here leaves out any updates asked for while the table was being built.
  const int before = host.results_updates;
  row->_check_data(critid, "rawrank", "4");
  EXPECT_EQ(model.crits.rawrank(critid), 4);
  EXPECT_EQ(host.results_updates, before + 1);
  // 9 is refused: the weight stays 4 and the host is not asked again.
  row->_check_data(critid, "rawrank", "9");
  EXPECT_EQ(model.crits.rawrank(critid), 4);
  EXPECT_EQ(host.results_updates, before + 1);
  row->_check_data(critid, "name", "price");
  EXPECT_EQ(model.crits.name_for(critid), "price");
  EXPECT_GT(host.results_updates, before + 1);
}

}  // namespace
}  // namespace ordinex
