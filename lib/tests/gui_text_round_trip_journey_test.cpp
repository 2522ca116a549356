// Text of every kind through every boundary it crosses: into Tk and back, typed or picked
// in Tk (Tcl's own internal form), into the screen report, into the document and the status
// file and back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/app_status.h"
#include "gantrel_tk.h"
#include "support/model_fixture.h"
#include "tk_layer.h"
#include "vorlec_logger/json_text.h"

namespace ordinex::testing {
namespace {

using ::testing::HasSubstr;
using tk::Widget;

struct TextCase {
  const char* label;
  std::string text;         // standard UTF-8
  const char* utf8_hex;     // the same bytes in hex, for Tcl to build its own form from
  const char* json_string;  // how every JSON writer writes it
};

const TextCase kCases[] = {
    {"ascii", "plain [x] $y", "706c61696e205b785d202479", "\"plain [x] $y\""},
    {"basic plane", "caf\xC3\xA9 \xE2\x86\x90 \xE4\xB8\xAD", "636166c3a920e2869020e4b8ad",
     "\"caf\\u00e9 \\u2190 \\u4e2d\""},
    {"astral", "\xF0\x9F\x98\x80 \xF0\xA0\x80\x80.json",
     "f09f988020f0a08080"
     "2e6a736f6e",
     "\"\\ud83d\\ude00 \\ud840\\udc00.json\""},
    {"NUL", std::string("a\0b", 3), "610062", "\"a\\u0000b\""},
    {"DEL",
     "a\x7F"
     "b",
     "617f62", "\"a\\u007fb\""},
    {"controls", "\x01\t\n\x1F|", "01090a1f7c", "\"\\u0001\\t\\n\\u001f|\""},
};

class TextRoundTripTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "GUI tests need DISPLAY";
    interp = &tk::Interp::create();
    // Text as Tk itself makes it when a person types or picks it: built inside Tcl from
    // UTF-8 bytes, so it is held in Tcl's internal form, never handed over by C++.
    interp->call(
        {"proc", "tk_made_text", "hex", "encoding convertfrom utf-8 [binary format H* $hex]"});
    interp->call({"proc", "tk_typed_into", "entry hex", "$entry insert end [tk_made_text $hex]"});
  }

  tk::Interp* interp = nullptr;
};

TEST_F(TextRoundTripTest, EveryCharacterCrossesEveryBoundaryUnchanged) {
  gantrel::GantrelTk agent;
  agent.set_window(Widget::root());
  agent.set_name(Widget::root(), "root");
  AppStatus status(path_of("app_status.json"));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // C++ to Tk and back.
    Widget label = Widget::create("label", Widget::root(), {"-text", c.text});
    EXPECT_EQ(label.cget("-text"), c.text);
    EXPECT_EQ(interp->call({"string", "equal", label.cget("-text"), c.text}), "1");

    // Made by Tk: the same characters, read from an entry and from a command result.
    Widget entry = Widget::create("entry", Widget::root());
    interp->call({"tk_typed_into", entry.path(), c.utf8_hex});
    const std::string typed = entry.call({"get"});
    EXPECT_EQ(typed, c.text);
    EXPECT_EQ(interp->call({"tk_made_text", c.utf8_hex}), c.text);
    EXPECT_EQ(interp->call({"string", "equal", interp->call({"tk_made_text", c.utf8_hex}), c.text}),
              "1")
        << "C++ hands Tcl the same characters that Tcl made";

    // The screen report holds the text as typed and writes it with the same escapes.
    agent.set_name(entry, "typed");
    const auto report = agent.get_screen();
    ASSERT_TRUE(report.has_value());
    bool found = false;
    for (const auto& child : (*report)["children"]) {
      if (child["name"] == "typed") {
        found = true;
        EXPECT_EQ(child["value"], c.text);
      }
    }
    EXPECT_TRUE(found);
    std::string wire;
    ASSERT_NO_THROW(wire = vorlec::json_line(*report));
    EXPECT_THAT(wire, HasSubstr(c.json_string));

    // Into a document as task name, criterion name and context, saved and loaded again.
    make_document({}, {});
    model().tasks.add(typed);
    model().crits.add(typed);
    model().crits.set_context("c1", typed);
    const std::string path = path_of("doc.json");
    ASSERT_TRUE(model().save_data(path)) << ::testing::PrintToString(errors());
    const std::string saved = read_file(path);
    EXPECT_THAT(saved, HasSubstr("\"name\": " + std::string(c.json_string)));
    EXPECT_THAT(saved, HasSubstr("\"context\": " + std::string(c.json_string)));
    model().clear();
    ASSERT_TRUE(model().load_data(path)) << ::testing::PrintToString(errors());
    EXPECT_EQ(model().tasks.name_for("t1"), c.text);
    EXPECT_EQ(model().crits.info_for("c1")["name"], c.text);
    EXPECT_EQ(model().crits.info_for("c1")["context"], c.text);

    // A path picked in Tk, remembered in the status file and read back.
    status.recent_files = {typed};
    status.save();
    EXPECT_THAT(read_file(status.path()), HasSubstr(c.json_string));
    status.recent_files.clear();
    status.load();
    EXPECT_EQ(status.recent_files, std::vector<std::string>{c.text});

    label.destroy();
    entry.destroy();
  }
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

}  // namespace
}  // namespace ordinex::testing
