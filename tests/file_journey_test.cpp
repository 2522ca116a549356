// Documents through the File menu: Save As, Save, Close with its question, Open, Recent,
// and the program's own save command; the dialogs are answered from the queue and read
// back afterwards.
#include "support/e2e_test.h"

namespace ordinex::e2e {
namespace {

class FileJourney : public E2eTest {
 protected:
  std::size_t saved_tasks(const std::string& name) {
    Json doc = read_json(name);
    return doc.is_object() && doc.contains("tasks") ? doc["tasks"].size() : 0;
  }
};

TEST_F(FileJourney, SaveAsSaveCloseOpenRecent) {
  EXPECT_FALSE(menu({"File", "New"}).failed());
  click(results_path("results-add"));

  // Save As with the answer queued: the document takes the new name, saved.
  EXPECT_EQ(queue_answer("plan.json", true), 1);
  EXPECT_FALSE(menu({"File", "Save As..."}).failed());
  EXPECT_EQ(dialogs_taken(), (std::vector<std::string>{"asksaveasfilename:plan.json"}));
  EXPECT_EQ(text(main_path("curr_file")), "plan.json");
  EXPECT_EQ(saved_tasks("plan.json"), 1u);

  // A change brings the mark back; Save clears it and writes the file.
  click(results_path("results-add"));
  EXPECT_EQ(text(main_path("curr_file")), "*plan.json");
  EXPECT_FALSE(menu({"File", "Save"}).failed());
  EXPECT_EQ(text(main_path("curr_file")), "plan.json");
  EXPECT_EQ(saved_tasks("plan.json"), 2u);

  // Close with unsaved changes asks; No closes without saving.
  click(results_path("results-add"));
  queue_answer("no", true);
  EXPECT_FALSE(menu({"File", "Close"}).failed());
  EXPECT_EQ(dialogs_taken(), (std::vector<std::string>{"askyesno:no"}));
  EXPECT_EQ(text(main_path("curr_file")), "not selected");
  EXPECT_FALSE(harness.exists(results_path("results-add")));
  EXPECT_EQ(saved_tasks("plan.json"), 2u);

  // Open brings the saved document back, unmarked.
  queue_answer("plan.json", true);
  EXPECT_FALSE(menu({"File", "Open..."}).failed());
  EXPECT_EQ(dialogs_taken(), (std::vector<std::string>{"askopenfilename:plan.json"}));
  EXPECT_EQ(text(main_path("curr_file")), "plan.json");
  EXPECT_EQ(text(main_path("num_tasks")), "2");

  // The program's own save command writes a copy and answers after writing.
  Json saved = harness.send_recv({{"cmd", "save_data"}, {"path", "copy.json"}});
  EXPECT_EQ(saved, Json({{"rsp", "save_data"}, {"value", "ack"}}));
  EXPECT_EQ(saved_tasks("copy.json"), 2u);

  // Close without changes asks nothing; Recent opens the document again.
  EXPECT_FALSE(menu({"File", "Close"}).failed());
  EXPECT_TRUE(dialogs_taken().empty());
  EXPECT_EQ(text(main_path("curr_file")), "not selected");
  EXPECT_FALSE(menu({"File", "Recent...", "plan.json"}).failed());
  EXPECT_EQ(text(main_path("curr_file")), "plan.json");
  EXPECT_EQ(text(main_path("num_tasks")), "2");
  EXPECT_EQ(read_json("out/app_status.json")["recent_files"], Json::array({"plan.json"}));
}

TEST_F(FileJourney, UntitledDocumentsAreNotSavedAndAskBeforeClosing) {
  EXPECT_FALSE(menu({"File", "New"}).failed());
  queue_answer("ok", true);
  EXPECT_FALSE(menu({"File", "Save"}).failed());  // Save is enabled once the document changed
  EXPECT_EQ(dialogs_taken(), (std::vector<std::string>{"showwarning:ok"}));
  EXPECT_FALSE(std::filesystem::exists(work_dir() / "untitled.json"));
  EXPECT_EQ(text(main_path("curr_file")), "*untitled.json");

  // Cancel keeps everything; OK closes without saving.
  queue_answer("cancel", true);
  EXPECT_FALSE(menu({"File", "Close"}).failed());
  EXPECT_EQ(text(main_path("curr_file")), "*untitled.json");
  queue_answer("ok");
  EXPECT_FALSE(menu({"File", "Close"}).failed());
  EXPECT_EQ(dialogs_taken(), (std::vector<std::string>{"askokcancel:cancel", "askokcancel:ok"}));
  EXPECT_EQ(text(main_path("curr_file")), "not selected");
}

}  // namespace
}  // namespace ordinex::e2e
