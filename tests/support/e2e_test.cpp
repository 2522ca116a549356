/*
 * Runs the built program as a real process for each journey and turns harness replies into plain
 * values and test failures. A start waits for the automation port to be free, launches the program
 * with its output going to files, and then removes the dialog pause. Reads and gestures by path
 * fetch the screen report first, because the harness looks paths up in the report it holds. The
 * document helpers build undecided comparisons and check saved ones against a hidden order,
 * sharing one scheme in which a name's position gives its task id.
 */
#include "e2e_test.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <thread>

#include "test_support/read_file.h"
#include "vorlec_logger/json_text.h"

#ifndef ORDINEX_BIN
#error "ORDINEX_BIN must name the built program"
#endif

namespace ordinex::e2e {

namespace {

constexpr int automation_port = 5001;
// How long a test waits for the program to answer, and before that for the port to be free.
constexpr auto start_limit = std::chrono::seconds(30);

}  // namespace

// The directory exists from construction on, so a derived SetUp can write its document there
// before calling this class's SetUp.
E2eTest::E2eTest() { std::filesystem::create_directory(_work_dir); }

// A journey that must write files before the program starts overrides start_in_set_up to return
// false and calls start_program itself.
void E2eTest::SetUp() {
  harness.init();
  if (start_in_set_up()) start_program();
}

// The assertions here only leave this function, so a test body calling it wraps the call in
// ASSERT_NO_FATAL_FAILURE.
void E2eTest::start_program() {
  const auto deadline = std::chrono::steady_clock::now() + start_limit;
  // Pauses double from 10 ms up to 200 ms: 10, 20, 40, 80, 160, 200. The deadline covers only this
  // wait, as launch gets the full limit again.
  for (auto pause = std::chrono::milliseconds(10); automation_port_in_use();
       pause = std::min(pause * 2, std::chrono::milliseconds(200))) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline)
        << "port 5001 is busy: another program in verification mode is running";
    std::this_thread::sleep_for(pause);
  }
  const gantrel::AckNak launched =
      program.launch(harness, ORDINEX_BIN, _work_dir, {}, start_limit, _temp.path() / "stdout.txt",
                     _temp.path() / "stderr.txt");
  ASSERT_FALSE(launched.failed()) << launched.reason.value_or("") << ":\n"
                                  << stdout_text() << stderr_text();
  // Nobody watches a dialog box's notice here: a queued answer is taken at once, so a
  // journey waits for the dialog, not for a second per dialog.
  const gantrel::AckNak no_pause = harness.set_dialog_pause(0);
  ASSERT_FALSE(no_pause.failed()) << no_pause.reason.value_or("");
}

// The port counts as in use only when something accepts a connection on the loopback address;
// failing to create a socket counts as free.
bool E2eTest::automation_port_in_use() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(automation_port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool in_use = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return in_use;
}

std::string E2eTest::stdout_text() const {
  return test_support::read_file(_temp.path() / "stdout.txt");
}

std::string E2eTest::stderr_text() const {
  return test_support::read_file(_temp.path() / "stderr.txt");
}

// Rereads the whole file on each pass, so text printed before the call counts too. The search
// comes before the deadline check, so text already there is found even with a zero wait.
bool E2eTest::wait_for_stdout(const std::string& text, std::chrono::milliseconds wait) const {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (auto pause = std::chrono::milliseconds(5); stdout_text().find(text) == std::string::npos;
       pause = std::min(pause * 2, std::chrono::milliseconds(100))) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
  }
  return true;
}

void E2eTest::TearDown() {
  // The picture needs the live program and connection, so it comes before both are ended. TearDown
  // also runs after a failed start, which is why save_picture checks for them.
  if (HasFailure()) save_picture();
  harness.term();
  program.stop();
  if (HasFailure()) {
    _temp.keep();
    std::cerr << "program output kept in " << _temp.path().string() << "; stdout:\n"
              << stdout_text() << "\nstderr:\n"
              << stderr_text() << std::endl;
  }
}

// The window as it was when the test failed, beside the kept output. Not a failure of its
// own when no picture can be made (the program may have ended).
void E2eTest::save_picture() {
  if (!program.running() || !harness.is_connected()) return;
  const std::filesystem::path file = base_dir() / "window.png";
  gantrel::AckNak result = harness.picture(file.string());
  if (result.failed())
    std::cerr << "no picture of the window: " << result.reason.value_or("") << std::endl;
  else
    std::cerr << "picture of the window: " << file.string() << std::endl;
}

Json E2eTest::screen() {
  gantrel::NodeResult content = harness.get_screen();
  EXPECT_TRUE(content.ok()) << content.failure().to_json().dump();
  // The report is a list whose first element is the root window; a failed fetch gives a null value
  // and a recorded failure.
  return content.ok() ? content.node()[0] : Json();
}

// A missing widget records a failure and gives "", while a widget without a value gives ""
// silently. Values that are not strings come back as JSON text, so a number 2 reads "2".
std::string E2eTest::text(const NamePath& path) {
  screen();
  gantrel::NodeResult node = harness.search(path);
  EXPECT_TRUE(node.ok()) << node.failure().to_json().dump() << " for " << Json(path).dump();
  if (!node.ok() || !node.node().contains("value")) return "";
  const Json& value = node.node()["value"];
  return value.is_string() ? value.get<std::string>() : value.dump();
}

int E2eTest::top(const NamePath& path) {
  screen();
  gantrel::NodeResult node = harness.search(path);
  EXPECT_TRUE(node.ok()) << Json(path).dump();
  return node.ok() ? node.node()["coordinates"]["y1"].get<int>() : -1;
}

void E2eTest::click(const NamePath& path, int times) {
  for (int i = 0; i < times; ++i) {
    // Fetched again for every click, since the click before may have changed the screen.
    screen();
    gantrel::AckNak result = harness.click_left(path);
    EXPECT_FALSE(result.failed()) << result.to_json().dump() << " for " << Json(path).dump();
  }
}

void E2eTest::type(const NamePath& path, const std::string& msg) {
  screen();
  gantrel::AckNak result = harness.set_text(path, msg);
  EXPECT_FALSE(result.failed()) << result.to_json().dump() << " for " << Json(path).dump();
}

// The result is left to the caller to check, because choosing Exit may end the program before it
// answers.
gantrel::AckNak E2eTest::menu(const NamePath& menu_path) {
  screen();
  return harness.menu_click(menu_path);
}

// For a flow with several dialogs, pass clear as true for the first answer and false for the rest,
// so that they queue up in order.
int E2eTest::queue_answer(const Json& dlgbox_btn, bool clear) {
  Json answer = harness.send_recv(
      {{"cmd", "dlgbox_queue_add"}, {"clear", clear}, {"event", {{"dlgbox_btn", dlgbox_btn}}}});
  EXPECT_EQ(answer.value("value", ""), "ack") << answer.dump();
  return answer.value("dlgbox_queue_add", -1);
}

std::vector<std::string> E2eTest::dialogs_taken() {
  Json answer = harness.send_recv({{"cmd", "dlgbox_queue_get"}});
  EXPECT_EQ(answer.value("value", ""), "ack") << answer.dump();
  std::vector<std::string> taken;
  for (const Json& event : answer.value("events", Json::array())) {
    Json btn = event.value("dlgbox_btn", Json());
    // Gives entries such as "askyesno:yes"; an event without a button reads "showerror:null".
    taken.push_back(event.value("dlgbox_type", "?") + ":" +
                    (btn.is_string() ? btn.get<std::string>() : btn.dump()));
  }
  return taken;
}

Json E2eTest::read_json(const std::string& name) const {
  try {
    return vorlec::json_parse(test_support::read_file(_work_dir / name));
  } catch (const vorlec::JsonError& e) {
    ADD_FAILURE() << name << ": " << e.what();
    // A null value lets the caller's subscripts go on, so the test fails on its comparison instead
    // of on an exception.
    return Json();
  }
}

const std::vector<std::string> E2eTest::twelve_cities{"Oslo",  "Porto", "Lisbon", "Riga",
                                                      "Bern",  "Turin", "Ghent",  "Lyon",
                                                      "Malmo", "Cork",  "Split",  "Tartu"};

Json E2eTest::undecided_document(const std::vector<std::string>& tasks,
                                 const std::vector<std::pair<std::string, int>>& crits) {
  Json task_map = Json::object();
  Json pairs = Json::object();
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    task_map["t" + std::to_string(i + 1)] = {{"name", tasks[i]}};
    for (std::size_t j = i + 1; j < tasks.size(); ++j) {
      const std::string a = "t" + std::to_string(i + 1), b = "t" + std::to_string(j + 1);
      // Ids are ordered as text, not by number: for t2 and t10 the key is "t10-t2", because '1'
      // sorts before '2'.
      pairs[a < b ? a + "-" + b : b + "-" + a] = nullptr;
    }
  }
  int raw_sum = 0;
  for (const auto& crit : crits) raw_sum += crit.second;
  Json crit_map = Json::object(), comps = Json::object();
  for (std::size_t c = 0; c < crits.size(); ++c) {
    const std::string critid = "c" + std::to_string(c + 1);
    // Each share is rounded to two decimals: raw ranks 1 and 2 give 0.33 and 0.67, but three equal
    // ones give 0.33 each, 0.99 in all.
    const double weight = std::round(100.0 * crits[c].second / raw_sum) / 100;
    crit_map[critid] = {
        {"name", crits[c].first}, {"rawrank", crits[c].second}, {"rank", weight}, {"context", ""}};
    comps[critid] = pairs;
  }
  return {{"next_task_id", tasks.size() + 1},
          {"next_crit_id", crits.size() + 1},
          {"crits", crit_map},
          {"tasks", task_map},
          {"comps", comps}};
}

// Shuffles its own copy, so the caller's list keeps the order that numbers the tasks. Rank 0 is
// the best, and the generator moves on with each call.
std::map<std::string, int> E2eTest::hidden_order(std::vector<std::string> names,
                                                 std::mt19937& random) {
  std::shuffle(names.begin(), names.end(), random);
  std::map<std::string, int> rank;
  for (std::size_t i = 0; i < names.size(); ++i) rank[names[i]] = static_cast<int>(i);
  return rank;
}

// Only the pairs present in stored are checked, so a caller that needs them all checks the count
// first, 66 for twelve tasks.
void E2eTest::expect_pairs_follow(const Json& stored, const std::vector<std::string>& names,
                                  const std::map<std::string, int>& rank) {
  for (const auto& [compid, result] : stored.items()) {
    const auto dash = compid.find('-');
    // For "t10-t2" the dash is at 3, so the left number is "10" and the right one "2", naming
    // names[9] and names[1].
    const std::string left = names[std::stoul(compid.substr(1, dash - 1)) - 1];
    const std::string right = names[std::stoul(compid.substr(dash + 2)) - 1];
    if (!result.is_number_integer()) {
      ADD_FAILURE() << compid << " is not decided";
      continue;
    }
    // 1 means the left task is better, which is the one with the smaller rank.
    EXPECT_EQ(result.get<int>(), rank.at(left) < rank.at(right) ? 1 : 0) << compid;
  }
}

}  // namespace ordinex::e2e
