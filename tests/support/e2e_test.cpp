#include "e2e_test.h"

#include <chrono>
#include <iostream>
#include <thread>

namespace ordinex::e2e {

void E2eTest::SetUp() {
  harness.init();
  if (start_in_set_up()) start_program();
}

void E2eTest::start_program() {
  ASSERT_TRUE(program.start()) << program.error();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!harness.is_connected()) {
    ASSERT_TRUE(program.running())
        << "the program ended at start-up with status "
        << program.wait_exit(std::chrono::milliseconds(0)).value_or(-1) << ":\n"
        << program.stdout_text() << program.stderr_text();
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the program never answered pong";
    harness.connect();
  }
}

void E2eTest::TearDown() {
  if (HasFailure()) save_picture();
  harness.term();
  program.stop();
  if (HasFailure()) {
    program.keep_files();
    std::cerr << "program output kept in " << program.base_dir().string() << "; stdout:\n"
              << program.stdout_text() << "\nstderr:\n"
              << program.stderr_text() << std::endl;
  }
}

// The window as it was when the test failed, beside the kept output. Not a failure of its
// own when no picture can be made (the program may have ended).
void E2eTest::save_picture() {
  if (!program.running() || !harness.is_connected()) return;
  const std::filesystem::path file = program.base_dir() / "window.png";
  gantrel::AckNak result = harness.picture(file.string());
  if (result.failed())
    std::cerr << "no picture of the window: " << result.reason.value_or("") << std::endl;
  else
    std::cerr << "picture of the window: " << file.string() << std::endl;
}

Json E2eTest::screen() {
  gantrel::NodeResult content = harness.get_screen();
  EXPECT_TRUE(content.ok()) << content.failure().to_json().dump();
  return content.ok() ? content.node()[0] : Json();
}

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

gantrel::AckNak E2eTest::menu(const NamePath& menu_path) {
  screen();
  return harness.menu_click(menu_path);
}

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
    taken.push_back(event.value("dlgbox_type", "?") + ":" +
                    (btn.is_string() ? btn.get<std::string>() : btn.dump()));
  }
  return taken;
}

void E2eTest::expect_pairs_follow(const Json& stored, const std::vector<std::string>& names,
                                  const std::map<std::string, int>& rank) {
  for (const auto& [compid, result] : stored.items()) {
    const auto dash = compid.find('-');
    const std::string left = names[std::stoul(compid.substr(1, dash - 1)) - 1];
    const std::string right = names[std::stoul(compid.substr(dash + 2)) - 1];
    if (!result.is_number_integer()) {
      ADD_FAILURE() << compid << " is not decided";
      continue;
    }
    EXPECT_EQ(result.get<int>(), rank.at(left) < rank.at(right) ? 1 : 0) << compid;
  }
}

}  // namespace ordinex::e2e
