#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "support/model_fixture.h"
#include "vorlec_logger/json_text.h"

namespace ordinex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class ModelFileTest : public ModelTest {};

TEST_F(ModelFileTest, NewDocumentSavedAtOnce) {
  model().load_new();
  EXPECT_TRUE(model().needs_save());
  const std::string path = path_of("new.json");
  EXPECT_TRUE(model().save_data(path));
  EXPECT_FALSE(model().needs_save());
  EXPECT_EQ(read_file(path),
            "{\n  \"next_task_id\": 1,\n  \"next_crit_id\": 1,\n  \"crits\": {},\n"
            "  \"tasks\": {},\n  \"comps\": {}\n}");
}

// The listener hears every change (once per operation) and every successful save, always
// after the model's own mark has moved; a failed save, clear() and a load tell it nothing.
TEST_F(ModelFileTest, ListenerHearsChangesAndSavesAfterTheMark) {
  make_document({"cost"}, {"a", "b"});
  listener().events.clear();
  model().tasks.add("c");
  model().crits.set_rawrank("c1", 3);
  model().comps.compare("c1", "t1", "t2", 1);
  EXPECT_THAT(listener().events, ElementsAre("changed:true", "changed:true", "changed:true"));

  listener().events.clear();
  ASSERT_TRUE(model().save_data(path_of("doc.json")));
  EXPECT_THAT(listener().events, ElementsAre("saved:false"));

  listener().events.clear();
  model().tasks.add("d");
  listener().events.clear();
  EXPECT_FALSE(model().save_data(path_of("no_such_dir/doc.json")));
  ASSERT_TRUE(model().load_data(path_of("doc.json")));
  model().clear();
  EXPECT_TRUE(listener().events.empty());
}

TEST_F(ModelFileTest, ModelWithoutListenerKeepsItsMark) {
  Model alone;
  alone.load_new();
  EXPECT_TRUE(alone.needs_save());
  alone.tasks.add("a");
  ASSERT_TRUE(alone.save_data(path_of("alone.json")));
  EXPECT_FALSE(alone.needs_save());
}

TEST_F(ModelFileTest, SavedDocumentIsPrettyAsciiWithShortestDoubles) {
  make_document({"caf\xc3\xa9", "speed", "size"}, {"a", "b"});
  model().crits.set_rawrank("c2", 2);
  model().comps.compare("c1", "t1", "t2", 1);
  const std::string path = path_of("doc.json");
  ASSERT_TRUE(model().save_data(path));
  EXPECT_EQ(read_file(path), R"({
  "next_task_id": 3,
  "next_crit_id": 4,
  "crits": {
    "c1": {
      "name": "caf\u00e9",
      "rawrank": 1,
      "rank": 0.25,
      "context": ""
    },
    "c2": {
      "name": "speed",
      "rawrank": 2,
      "rank": 0.5,
      "context": ""
    },
    "c3": {
      "name": "size",
      "rawrank": 1,
      "rank": 0.25,
      "context": ""
    }
  },
  "tasks": {
    "t1": {
      "name": "a"
    },
    "t2": {
      "name": "b"
    }
  },
  "comps": {
    "c1": {
      "t1-t2": 1
    },
    "c2": {
      "t1-t2": null
    },
    "c3": {
      "t1-t2": null
    }
  }
})");
}

TEST_F(ModelFileTest, RoundTripKeepsOrdersNamesValuesAndUnknownRecordMembers) {
  const std::string text = R"({"comps": {"c5": {"t10-t2": 0, "t1-t10": 1, "t1-t2": null},
        "c2": {"t1-t10": null, "t1-t2": 1, "t10-t2": null}},
      "extra": true,
      "tasks": {"t2": {"name": "b"}, "t10": {"name": "\u00e9t\u00e9 \ud83d\ude00", "note": [1]},
                "t1": {"name": "a"}},
      "crits": {"c5": {"name": "z", "rawrank": 2, "rank": 0.676371, "context": "x", "w": 1.5},
                "c2": {"name": "y", "rawrank": 1, "rank": 1.0, "context": ""}},
      "next_crit_id": 6, "next_task_id": 11})";
  ASSERT_TRUE(load_text(text));
  EXPECT_TRUE(warnings().empty());
  EXPECT_EQ(model().tasks.name_for("t10"), "\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80");
  const std::string path = path_of("saved.json");
  ASSERT_TRUE(model().save_data(path));
  const std::string saved = read_file(path);
  EXPECT_THAT(saved, HasSubstr(R"("name": "\u00e9t\u00e9 \ud83d\ude00")"));
  EXPECT_THAT(saved, HasSubstr(R"("rank": 0.676371,)"));
  EXPECT_THAT(saved, Not(HasSubstr("extra")));

  model().clear();
  ASSERT_TRUE(model().load_data(path));
  EXPECT_EQ(model().crits.ids(), (std::vector<std::string>{"c5", "c2"}));
  EXPECT_EQ(model().tasks.ids(), (std::vector<std::string>{"t2", "t10", "t1"}));
  EXPECT_EQ(model().comps.data().dump(), R"({"c5":{"t10-t2":0,"t1-t10":1,"t1-t2":null},)"
                                         R"("c2":{"t1-t10":null,"t1-t2":1,"t10-t2":null}})");
  EXPECT_EQ(vorlec::json_compact(model().crits.info_for("c5")),
            R"({"name":"z","rawrank":2,"rank":0.676371,"context":"x","w":1.5})");
  EXPECT_EQ(model().tasks.name_for("t10"), "\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80");
  EXPECT_EQ(model().next_task_id(), 11);
  EXPECT_EQ(model().next_crit_id(), 6);
  const std::string again = path_of("again.json");
  ASSERT_TRUE(model().save_data(again));
  EXPECT_EQ(read_file(again), saved);
}

// A path that names no file fails without a log line, with the system's reason.
TEST_F(ModelFileTest, MissingFileFailsSilentlyWithItsReason) {
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {{path_of("absent.json"), "No such file or directory"},
               {dir().string(), "Is a directory"},
               {path_of("absent/doc.json"), "No such file or directory"},
               {"/dev/null", "not a regular file"}};
  for (const auto& c : cases) {
    const LoadResult result = model().load_data(c.path);
    EXPECT_FALSE(result.ok()) << c.path;
    EXPECT_FALSE(static_cast<bool>(result)) << c.path;
    EXPECT_EQ(result.path, c.path);
    EXPECT_EQ(result.reason, c.reason) << c.path;
  }
  EXPECT_TRUE(errors().empty());
  write_file(path_of("doc.json"), R"({"next_task_id": 1, "next_crit_id": 1, "crits": {},
      "tasks": {}, "comps": {}})");
  const LoadResult loaded = model().load_data(path_of("doc.json"));
  EXPECT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.reason, "");
}

struct BadFile {
  std::string text;
  std::string excp;  // expected start of the text after "   excp: "
};

TEST_F(ModelFileTest, FilesThatAreNotDocumentsAreRefusedAndChangeNothing) {
  const std::string good_rest = R"("crits": {}, "tasks": {}, "comps": {})";
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  const std::vector<BadFile> cases = {
      {"{\"next_task_id\": 1,", "invalid JSON: parse error at line 1"},
      {"", "invalid JSON: parse error at line 1"},
      {"{\"next_task_id\": 1, \"next_crit_id\": 1, \"crits\": {}, \"tasks\": {\"t1\": "
       "{\"name\": \"\xff\"}}, \"comps\": {}}",
       "invalid JSON: parse error at line 1"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": {}, "tasks": {}, "comps": )" + deep + "}",
       "invalid JSON: nested deeper than 256 levels"},
      {"[]", "invalid document: the document must be a JSON object"},
      {R"({"next_crit_id": 1, )" + good_rest + "}",
       "invalid document: member \"next_task_id\" missing"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": {}, "tasks": {}})",
       "invalid document: member \"comps\" missing"},
      {R"({"next_task_id": "1", "next_crit_id": 1, )" + good_rest + "}",
       "invalid document: \"next_task_id\" must be an integer"},
      {R"({"next_task_id": 1.0, "next_crit_id": 1, )" + good_rest + "}",
       "invalid document: \"next_task_id\" must be an integer"},
      {R"({"next_task_id": 1, "next_crit_id": 1e30, )" + good_rest + "}",
       "invalid document: \"next_crit_id\" must be an integer"},
      {R"({"next_task_id": 1, "next_crit_id": 18446744073709551615, )" + good_rest + "}",
       "invalid document: \"next_crit_id\" must be an integer"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": [], "tasks": {}, "comps": {}})",
       "invalid document: \"crits\" must be an object or null"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": {"x1": {"name": "a", "rawrank": 1}},
          "tasks": {}, "comps": {}})",
       "invalid document: \"crits\" -> \"x1\": identifier must be"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": {"c1": {"rawrank": 1}},
          "tasks": {}, "comps": {}})",
       "invalid document: \"crits\" -> \"c1\": \"name\" must be a string"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": {"c1": {"name": "a"}},
          "tasks": {}, "comps": {}})",
       "invalid document: \"crits\" -> \"c1\": \"rawrank\" must be an integer from 1 to 5"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": {"c1": {"name": "a", "rawrank": 6}},
          "tasks": {}, "comps": {}})",
       "invalid document: \"crits\" -> \"c1\": \"rawrank\" must be an integer from 1 to 5"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": {"c1": {"name": "a", "rawrank": 1,
          "rank": "x"}}, "tasks": {}, "comps": {}})",
       "invalid document: \"crits\" -> \"c1\": \"rank\" must be a number"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": {}, "tasks": {"t": {"name": "a"}},
          "comps": {}})",
       "invalid document: \"tasks\" -> \"t\": identifier must be"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": {}, "tasks": {"t1": {"name": 5}},
          "comps": {}})",
       "invalid document: \"tasks\" -> \"t1\": \"name\" must be a string"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": {}, "tasks": {"t1": "a"},
          "comps": {}})",
       "invalid document: \"tasks\" -> \"t1\": must be an object"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": {}, "tasks": {},
          "comps": {"c1": null}})",
       "invalid document: \"comps\" -> \"c1\": must be an object"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": {}, "tasks": {},
          "comps": {"c1": {"t1-t2": 2}}})",
       "invalid document: \"comps\" -> \"c1\" -> \"t1-t2\": result must be 0, 1 or null"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": {}, "tasks": {},
          "comps": {"c1": {"t1-t2": true}}})",
       "invalid document: \"comps\" -> \"c1\" -> \"t1-t2\": result must be 0, 1 or null"},
  };
  make_document({"kept"}, {"a", "b"});
  model().comps.compare("c1", "t1", "t2", 1);
  const std::string before =
      model().crits.data().dump() + model().tasks.data().dump() + model().comps.data().dump();
  const std::string path = path_of("bad.json");
  for (const auto& c : cases) {
    write_file(path, c.text);
    clear_log();
    const LoadResult result = model().load_data(path);
    EXPECT_FALSE(result.ok()) << c.text;
    const auto lines = errors();
    ASSERT_EQ(lines.size(), 2u) << c.text;
    EXPECT_EQ(lines[0], "failed to load json: " + path);
    EXPECT_THAT(lines[1], StartsWith("   excp: " + c.excp)) << c.text;
    EXPECT_EQ("   excp: " + result.reason, lines[1]) << "the caller learns the same reason";
  }
  EXPECT_EQ(model().crits.data().dump() + model().tasks.data().dump() + model().comps.data().dump(),
            before);
  EXPECT_EQ(model().next_task_id(), 3);
  EXPECT_EQ(model().next_crit_id(), 2);
}

TEST_F(ModelFileTest, CheckAndFixAbortsOnStatesThatCannotBeRepaired) {
  EXPECT_EQ(abort_message([&] { model().check_and_fix(); }), "check_and_fix: _data is None");
  const std::string path = path_of("doc.json");
  write_file(path,
             R"({"next_task_id": 1, "next_crit_id": 0, "crits": {}, "tasks": {}, "comps": {}})");
  ASSERT_TRUE(model().load_data(path));
  EXPECT_EQ(abort_message([&] { model().check_and_fix(); }), "check_and_fix: curr_file is None");
  model().curr_file = path;
  EXPECT_EQ(abort_message([&] { model().check_and_fix(); }),
            "check_and_fix: _next_crit_id invalid: 0");
  write_file(path,
             R"({"next_task_id": -3, "next_crit_id": 0, "crits": {}, "tasks": {}, "comps": {}})");
  ASSERT_TRUE(model().load_data(path));
  EXPECT_EQ(abort_message([&] { model().check_and_fix(); }),
            "check_and_fix: _next_task_id invalid: -3");
}

TEST_F(ModelFileTest, ClearForgetsTheDocument) {
  make_document({"cost"}, {"a"});
  mark_changed();
  model().clear();
  EXPECT_FALSE(model().needs_save());
  EXPECT_FALSE(model().curr_file.has_value());
  EXPECT_EQ(model().next_task_id(), 1);
  EXPECT_EQ(model().next_crit_id(), 1);
  EXPECT_EQ(model().crits.num() + model().tasks.num(), 0);
  EXPECT_TRUE(model().comps.data().empty());
  EXPECT_EQ(abort_message([&] { model().check_and_fix(); }), "check_and_fix: _data is None");
}

// Runs a save while the process may write no more than limit bytes to any file.
bool save_with_file_size_limit(Model& model, const std::string& path, rlim_t limit) {
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  small.rlim_cur = limit;
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const bool saved = model.save_data(path).ok();
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  return saved;
}

TEST_F(ModelFileTest, FailedWriteKeepsTheOldFileAndTheMark) {
  make_document({"cost"}, {"a", "b"});
  const std::string path = path_of("doc.json");
  ASSERT_TRUE(model().save_data(path));
  const std::string old_text = read_file(path);
  model().tasks.add("a third task with a long name");
  ASSERT_TRUE(model().needs_save());
  clear_log();

  EXPECT_FALSE(save_with_file_size_limit(model(), path, old_text.size() / 2));
  EXPECT_EQ(read_file(path), old_text);
  EXPECT_TRUE(model().needs_save());
  const auto lines = errors();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], StartsWith("save_data: failed to save json: " + path + ": "));
  EXPECT_THAT(lines[0], HasSubstr("File too large"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir()),
                          std::filesystem::directory_iterator()),
            1)
      << "the temporary file is removed";
}

TEST_F(ModelFileTest, SaveIntoAMissingDirectoryOrOverADirectoryFails) {
  make_document({}, {"a"});
  mark_changed();
  for (const std::string& path : {path_of("no/such/dir/doc.json"), dir().string()}) {
    clear_log();
    const SaveResult result = model().save_data(path);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.path, path);
    EXPECT_FALSE(result.reason.empty()) << "the caller learns why";
    EXPECT_TRUE(model().needs_save());
    const auto lines = errors();
    ASSERT_EQ(lines.size(), 1u) << path;
    EXPECT_EQ(lines[0], "save_data: failed to save json: " + path + ": " + result.reason);
  }
}

TEST_F(ModelFileTest, SaveKeepsTheModeOfTheFileItReplaces) {
  make_document({}, {"a"});
  const std::string path = path_of("doc.json");
  write_file(path, "old");
  std::filesystem::permissions(path, std::filesystem::perms(0640));
  ASSERT_TRUE(model().save_data(path));
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
  EXPECT_THAT(read_file(path), StartsWith("{\n  \"next_task_id\": 2,"));
}

}  // namespace
}  // namespace ordinex::testing
