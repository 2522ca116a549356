/*
 * Checks the document as a whole: reading and writing its file, the name of the current file, the
 * mark for unsaved changes and what the listener is told. load_data either takes in a complete
 * document or refuses the file and leaves the model as it was. check_and_fix may follow a load and
 * mends what can be mended, and save_data writes the result. Failures come back with a path and a
 * reason, and the tests compare these with the logged lines. A run over randomly damaged documents
 * ties the steps together by requiring that none of them aborts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <limits>
#include <random>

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
  // A new document counts as unsaved although it is still empty, because no file holds it yet. The
  // name given here is not the path it is saved to below.
  model().load_new("untitled.json");
  EXPECT_TRUE(model().needs_save());
  const std::string path = path_of("new.json");
  EXPECT_TRUE(model().save_data(path));
  EXPECT_FALSE(model().needs_save());
  // The exact text fixes the order of the five members, the indent of two spaces, the short form
  // of empty objects and the missing newline at the end.
  EXPECT_EQ(read_file(path),
            "{\n  \"next_task_id\": 1,\n  \"next_crit_id\": 1,\n  \"crits\": {},\n"
            "  \"tasks\": {},\n  \"comps\": {}\n}");
}

// The listener hears every change (once per operation) and every successful save, always
// after the model's own mark has moved; a failed save, clear() and a load tell it nothing.
TEST_F(ModelFileTest, ListenerHearsChangesAndSavesAfterTheMark) {
  make_document({"cost"}, {"a", "b"});
  // Building the document makes changes of its own, so their events are dropped before counting
  // starts.
  listener().events.clear();
  // Adding a task also creates pairs under the criterion, and a new raw rank also recalculates
  // weights. Each is still one operation and must give one event.
  model().tasks.add("c");
  model().crits.set_rawrank("c1", 3);
  model().comps.compare("c1", "t1", "t2", 1);
  EXPECT_THAT(listener().events, ElementsAre("changed:true", "changed:true", "changed:true"));

  listener().events.clear();
  ASSERT_TRUE(model().save_data(path_of("doc.json")));
  EXPECT_THAT(listener().events, ElementsAre("saved:false"));

  listener().events.clear();
  // This leaves an unsaved change in place for the calls below, and its own event is dropped.
  // Without the change, a stray "saved" or "changed" from them would be harder to provoke.
  model().tasks.add("d");
  listener().events.clear();
  EXPECT_FALSE(model().save_data(path_of("no_such_dir/doc.json")));
  ASSERT_TRUE(model().load_data(path_of("doc.json")));
  model().clear();
  EXPECT_TRUE(listener().events.empty());
}

// Only the model's own operations name its document: a load that fails and a save to
// another file leave the name alone.
TEST_F(ModelFileTest, ThePathFollowsNewLoadRenameAndClear) {
  // Before anything is created or loaded there is no current file, which is different from a file
  // with an empty name.
  EXPECT_FALSE(model().curr_file.has_value());
  model().load_new("untitled3.json");
  EXPECT_EQ(model().curr_file, std::optional<std::string>("untitled3.json"));
  const std::string path = path_of("doc.json");
  write_file(path, R"({"next_task_id": 1, "next_crit_id": 1, "crits": {}, "tasks": {},
      "comps": {}})");
  ASSERT_TRUE(model().load_data(path));
  EXPECT_EQ(model().curr_file, std::optional<std::string>(path));
  // "[]" is valid JSON but not a document, so this load fails after reading the file, while the
  // next one fails because there is no file. Neither may replace the current name.
  write_file(path_of("bad.json"), "[]");
  EXPECT_FALSE(model().load_data(path_of("bad.json")));
  EXPECT_FALSE(model().load_data(path_of("missing.json")));
  // Saving to another path writes a copy, and the document goes on belonging to the file it was
  // loaded from.
  ASSERT_TRUE(model().save_data(path_of("copy.json")));
  EXPECT_EQ(model().curr_file, std::optional<std::string>(path));
  model().rename("other.json");
  EXPECT_EQ(model().curr_file, std::optional<std::string>("other.json"));
  model().clear();
  EXPECT_FALSE(model().curr_file.has_value());
}

// The mark says whether the document differs from its file as last read or written: a
// change brought back (an undone answer, a name typed back) clears it and the listener
// hears "saved"; a change the file would show (a number used up) keeps it.
TEST_F(ModelFileTest, TheMarkClearsWhenTheDocumentIsBackToItsFile) {
  make_document({"cost"}, {"a", "b"});
  const std::string path = path_of("doc.json");
  ASSERT_TRUE(model().save_data(path));
  // Clearing and loading again makes the reference come from reading the file, not from the save
  // just made.
  model().clear();
  ASSERT_TRUE(model().load_data(path));
  listener().events.clear();
  // The four calls make two round trips: the answer is given and taken back, then the name goes
  // from a to x and back. The document matches its file after the second and fourth call, so the
  // events alternate.
  model().comps.compare("c1", "t1", "t2", 1);
  model().comps.compare("c1", "t1", "t2", std::nullopt);
  model().tasks.update("t1", "x");
  model().tasks.update("t1", "a");
  EXPECT_THAT(listener().events,
              ElementsAre("changed:true", "saved:false", "changed:true", "saved:false"));
  EXPECT_FALSE(model().needs_save());

  // The tasks and pairs are the same again afterwards, but the next task number went from 3 to 4.
  // That number is written to the file, so the document really differs.
  model().tasks.remove(model().tasks.add("c").first);
  EXPECT_TRUE(model().needs_save()) << "the next task number moved on";

  // After a save the saved state is the reference: going back before it is a change.
  model().comps.compare("c1", "t1", "t2", 0);
  ASSERT_TRUE(model().save_data(path));
  // Undecided was the state of the file before the last save. The file now holds 0, so going back
  // to undecided is a change, and 0 clears the mark again.
  model().comps.compare("c1", "t1", "t2", std::nullopt);
  EXPECT_TRUE(model().needs_save());
  model().comps.compare("c1", "t1", "t2", 0);
  EXPECT_FALSE(model().needs_save());

  // A failed save leaves the reference at the file as it is.
  model().comps.compare("c1", "t1", "t2", 1);
  // If the failed save took the answer 1 as its new reference, the return to 0 below would leave
  // the mark set although the file on disk holds 0.
  EXPECT_FALSE(model().save_data(path_of("no_such_dir/doc.json")));
  model().comps.compare("c1", "t1", "t2", 0);
  EXPECT_FALSE(model().needs_save());
}

// The program checks every document it opens. A check that repairs nothing leaves the file
// as the reference; a repaired document differs from its file until it is saved.
TEST_F(ModelFileTest, TheCheckAfterLoadingKeepsTheFileAsTheReference) {
  make_document({"cost"}, {"a", "b"});
  const std::string path = path_of("doc.json");
  ASSERT_TRUE(model().save_data(path));
  model().clear();
  ASSERT_TRUE(model().load_data(path));
  // The file was written from a consistent document, so there is nothing to repair and the mark
  // stays clear. The reference must survive the check too, which the answer given and taken back
  // below proves.
  model().check_and_fix();
  EXPECT_FALSE(model().needs_save());
  model().comps.compare("c1", "t1", "t2", 1);
  EXPECT_TRUE(model().needs_save());
  model().comps.compare("c1", "t1", "t2", std::nullopt);
  EXPECT_FALSE(model().needs_save()) << "back to the file after a check that repaired nothing";

  // A missing pair is added: the document no longer is its file, whatever follows.
  write_file(path, R"({"next_task_id": 3, "next_crit_id": 2,
    "crits": {"c1": {"name": "cost", "rawrank": 1, "rank": 1.0, "context": ""}},
    "tasks": {"t1": {"name": "a"}, "t2": {"name": "b"}},
    "comps": {"c1": {}}})");
  // The file has two tasks but no pair under c1. Loading accepts this, and the check that follows
  // adds t1-t2.
  model().clear();
  ASSERT_TRUE(model().load_data(path));
  model().check_and_fix();
  EXPECT_TRUE(model().needs_save());
  // Taking the answer back restores the repaired document, which still holds a pair that the file
  // lacks. If the check had made its own result the reference, the mark would clear here and the
  // repair could be lost.
  model().comps.compare("c1", "t1", "t2", 1);
  model().comps.compare("c1", "t1", "t2", std::nullopt);
  EXPECT_TRUE(model().needs_save());
  ASSERT_TRUE(model().save_data(path));
  model().comps.compare("c1", "t1", "t2", 0);
  model().comps.compare("c1", "t1", "t2", std::nullopt);
  EXPECT_FALSE(model().needs_save()) << "the saved repair is the reference now";
}

// A document too large to keep its file's content behaves as any change marks it.
TEST_F(ModelFileTest, ALargeDocumentKeepsItsMarkOnceChanged) {
  std::vector<std::string> tasks;
  // 640 tasks give 640 * 639 / 2 = 204,480 pairs.
  for (int t = 0; t < 640; ++t) tasks.push_back("task" + std::to_string(t));
  make_document({"cost"}, tasks);  // 204,480 pairs
  // Guards the test itself: if the limit were raised above this document, the lines below would no
  // longer test the large case.
  ASSERT_GT(model().comps.comps_for_crit("c1").size(), Model::kMaxKeptPairs);
  model().comps.compare("c1", "t1", "t2", 1);
  // The document is back to what it was, but above the limit there is no kept content to compare
  // it with, so the mark has to stay.
  model().comps.compare("c1", "t1", "t2", std::nullopt);
  EXPECT_TRUE(model().needs_save());
}

TEST_F(ModelFileTest, ANewDocumentKeepsItsMarkUntilWritten) {
  model().load_new("untitled.json");
  model().tasks.add("a");
  model().tasks.remove("t1");
  model().clear();
  // Starting again gives a fresh document, still without a file. Raising its task number is then a
  // change with nothing to compare against.
  model().load_new("untitled.json");
  model().inc_task_id();
  EXPECT_TRUE(model().needs_save()) << "a new document has no file to be equal to";
}

TEST_F(ModelFileTest, ModelWithoutListenerKeepsItsMark) {
  // This model is built without the fixture and is given no listener, so changing and saving must
  // also work with nobody to tell.
  Model alone;
  alone.load_new("untitled.json");
  EXPECT_TRUE(alone.needs_save());
  alone.tasks.add("a");
  ASSERT_TRUE(alone.save_data(path_of("alone.json")));
  EXPECT_FALSE(alone.needs_save());
}

TEST_F(ModelFileTest, SavedDocumentIsPrettyAsciiWithShortestDoubles) {
  make_document({"caf\xc3\xa9", "speed", "size"}, {"a", "b"});
  // The raw ranks 1, 2 and 1 add up to 4, which gives the weights 0.25, 0.5 and 0.25 in the text
  // below.
  model().crits.set_rawrank("c2", 2);
  model().comps.compare("c1", "t1", "t2", 1);
  const std::string path = path_of("doc.json");
  ASSERT_TRUE(model().save_data(path));
  // The whole text is compared, so any change to member order, indentation, number format or the
  // null of undecided pairs shows up here. Such a change alters every file users save.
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
  // The order is deliberately unusual: comps comes first, c5 stands before c2, and t2 and t10
  // before t1. The ranks are not what raw ranks 2 and 1 would give, so a weight recalculated on
  // loading would be noticed. The members "note" and "w" sit inside records and must be kept,
  // unlike "extra" at the top level.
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

  // Emptying the model first makes sure that what is checked below came from the saved file and
  // not from memory.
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
  // Saving what was loaded from a saved file must give the same bytes, so opening and saving a
  // document without a change does not alter its file.
  const std::string again = path_of("again.json");
  ASSERT_TRUE(model().save_data(again));
  EXPECT_EQ(read_file(again), saved);
}

// A path that names no file fails without a log line, with the system's reason.
TEST_F(ModelFileTest, MissingFileFailsSilentlyWithItsReason) {
  // The first three reasons are the system's own error texts. /dev/null exists and can be opened,
  // so it needs a reason of the model's own.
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
    // A caller may use ok() or test the result itself, so both have to agree.
    EXPECT_FALSE(static_cast<bool>(result)) << c.path;
    EXPECT_EQ(result.path, c.path);
    EXPECT_EQ(result.reason, c.reason) << c.path;
  }
  // No file to read is left to the caller to report. A file that is read but refused is logged, as
  // the next test shows.
  EXPECT_TRUE(errors().empty());
  write_file(path_of("doc.json"), R"({"next_task_id": 1, "next_crit_id": 1, "crits": {},
      "tasks": {}, "comps": {}})");
  const LoadResult loaded = model().load_data(path_of("doc.json"));
  EXPECT_TRUE(loaded.ok());
  // An empty reason goes with success, so the text is meaningful only after a failure.
  EXPECT_EQ(loaded.reason, "");
}

struct BadFile {
  std::string text;
  std::string excp;  // expected start of the text after "   excp: "
};

TEST_F(ModelFileTest, FilesThatAreNotDocumentsAreRefusedAndChangeNothing) {
  // The valid remainder of a document, so that in the cases using it the number alone decides the
  // refusal.
  const std::string good_rest = R"("crits": {}, "tasks": {}, "comps": {})";
  // 300 balanced arrays are correct JSON, so the refusal comes from the limit of 256 levels and
  // not from the syntax.
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  // Numbers must be written as integers: 1.0 and 1e30 are refused, and so is 18446744073709551615,
  // which does not fit a signed 64-bit integer. The upper bound 9007199254740991 is 2^53 - 1, up
  // to which a double holds every integer exactly. The byte \xff is never valid in UTF-8, so it
  // already fails in the parser. true is not accepted in place of 1.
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
       "invalid document: \"crits\" must be an object"},
      // What the repair after loading could not mend is refused here, never fatal.
      {R"({"next_task_id": 1, "next_crit_id": 0, )" + good_rest + "}",
       "invalid document: \"next_crit_id\" must be an integer from 1 to 9007199254740991"},
      {R"({"next_task_id": -3, "next_crit_id": 1, )" + good_rest + "}",
       "invalid document: \"next_task_id\" must be an integer from 1 to 9007199254740991"},
      {R"({"next_task_id": -9223372036854775808, "next_crit_id": 1, )" + good_rest + "}",
       "invalid document: \"next_task_id\" must be an integer from 1"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": null, "tasks": {}, "comps": {}})",
       "invalid document: \"crits\" must be an object"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": {}, "tasks": null, "comps": {}})",
       "invalid document: \"tasks\" must be an object"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": {}, "tasks": {}, "comps": null})",
       "invalid document: \"comps\" must be an object"},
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
  // A document with an answer in it is open while the bad files are tried, so even a partly
  // applied load would be noticed.
  make_document({"kept"}, {"a", "b"});
  model().comps.compare("c1", "t1", "t2", 1);
  const std::string before =
      model().crits.data().dump() + model().tasks.data().dump() + model().comps.data().dump();
  const std::string path = path_of("bad.json");
  for (const auto& c : cases) {
    write_file(path, c.text);
    // The log is emptied for each case, so the two lines counted below belong to this file.
    clear_log();
    const LoadResult result = model().load_data(path);
    EXPECT_FALSE(result.ok()) << c.text;
    const auto lines = errors();
    // This must stop the test when it fails, because the next lines index into the vector.
    ASSERT_EQ(lines.size(), 2u) << c.text;
    EXPECT_EQ(lines[0], "failed to load json: " + path);
    EXPECT_THAT(lines[1], StartsWith("   excp: " + c.excp)) << c.text;
    EXPECT_EQ("   excp: " + result.reason, lines[1]) << "the caller learns the same reason";
  }
  EXPECT_EQ(model().crits.data().dump() + model().tasks.data().dump() + model().comps.data().dump(),
            before);
  // The three dumps do not contain the next numbers, so these are checked on their own: two tasks
  // and one criterion lead to 3 and 2.
  EXPECT_EQ(model().next_task_id(), 3);
  EXPECT_EQ(model().next_crit_id(), 2);
}

// Only a call out of order can reach these aborts: a file that the repair could not mend
// is refused by load_data.
TEST_F(ModelFileTest, CheckAndFixAbortsWhenNoDocumentWasLoaded) {
  EXPECT_EQ(abort_message([&] { model().check_and_fix(); }), "check_and_fix: _data is None");
  // A document built by operations was never loaded, so the check has no file data to work on and
  // aborts just as it does on an empty model.
  make_document({"cost"}, {"a"});
  EXPECT_EQ(abort_message([&] { model().check_and_fix(); }), "check_and_fix: _data is None");
}

// A small in-process fuzzer: documents damaged at random (values swapped for hostile
// ones, members dropped or added, bytes flipped) are either refused by load_data or
// loaded, repaired, scored and saved; none may reach an abort.
class DocumentMutator {
 public:
  using Json = nlohmann::ordered_json;

  // The same seed repeats the same run of damage with the same standard library, so a failing
  // document can be produced again.
  explicit DocumentMutator(unsigned seed) : _random(seed) {}

  // Works on a copy, so each call starts from the intact seed document. One to three changes are
  // made to the tree, and about one text in ten also has a byte overwritten, which can break the
  // JSON itself.
  std::string damaged(const Json& seed) {
    Json document = seed;
    const int steps = 1 + pick(3);
    for (int i = 0; i < steps; ++i) mutate(document);
    std::string text = document.dump();
    if (pick(10) == 0) flip_byte(text);
    return text;
  }

 private:
  // Returns a number from 0 to n - 1. n must be at least 1, since the range would otherwise be
  // invalid. The callers either have a list that is not empty or check for that first.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_random); }

  // Many values sit at the edge of a rule: 0, 1, 5 and 6 around the range of raw ranks, and 2^53 -
  // 1 and 2^53 around the largest accepted number. Others are valid in one place and wrong in
  // another, such as a record where a number belongs.
  static const std::vector<Json>& hostile_values() {
    static const std::vector<Json> values = {0,
                                             -1,
                                             1,
                                             2,
                                             5,
                                             6,
                                             std::numeric_limits<int64_t>::min(),
                                             int64_t{9007199254740991},
                                             int64_t{9007199254740992},
                                             std::numeric_limits<uint64_t>::max(),
                                             1.5,
                                             1e308,
                                             -0.0,
                                             true,
                                             false,
                                             nullptr,
                                             "",
                                             "x",
                                             "t1",
                                             "c1",
                                             "t1-t2",
                                             Json::array(),
                                             Json::object(),
                                             Json{{"name", "a"}},
                                             Json{{"name", "a"}, {"rawrank", 1}},
                                             Json{{"t1-t2", 1}}};
    return values;
  }

  // Gathers a pointer to the node and to everything below it, parents before children. The
  // pointers hold only while the tree keeps its shape, because adding or erasing a member can move
  // its neighbours.
  static void collect(Json& node, std::vector<Json*>& nodes) {
    nodes.push_back(&node);
    if (node.is_structured())
      for (auto& child : node) collect(child, nodes);
  }

  // Collects the nodes anew on each call and makes at most one change, so no pointer is used after
  // the tree has moved. Every node has the same chance, so damage lands at all depths.
  void mutate(Json& document) {
    std::vector<Json*> nodes;
    collect(document, nodes);
    Json& node = *nodes[pick(static_cast<int>(nodes.size()))];
    // Known member names and identifiers are mixed with odd ones, such as the reversed pair t2-t1
    // and an empty key. Since any object may receive any of them, they often end up in the wrong
    // place.
    static const char* keys[] = {"next_task_id", "next_crit_id", "crits", "tasks", "comps",
                                 "c1",           "c2",           "c0",    "t1",    "t3",
                                 "t9",           "t1-t2",        "t2-t1", "name",  "rawrank",
                                 "rank",         "context",      ""};
    const Json& value = hostile_values()[pick(static_cast<int>(hostile_values().size()))];
    switch (pick(3)) {
      case 0:
        // The root is left alone here. Replacing it would mostly give a document refused at the
        // first check, without testing anything deeper.
        if (&node != &document) node = value;
        break;
      case 1:
        // A node that is not an object, or has no members, leaves the document unchanged in this
        // step. The test for empty also keeps pick from being called with 0.
        if (node.is_object() && !node.empty()) {
          auto it = node.begin();
          std::advance(it, pick(static_cast<int>(node.size())));
          node.erase(it.key());
        }
        break;
      default:
        // Indexing adds the member if it is missing and overwrites it otherwise, so this case
        // covers both unknown members and swapped values.
        if (node.is_object()) node[keys[pick(static_cast<int>(std::size(keys)))]] = value;
        break;
    }
  }

  void flip_byte(std::string& text) {
    if (text.empty()) return;
    // Any of the 256 byte values may be written, including ones that are invalid in UTF-8. By
    // chance it can also be the byte already there, which changes nothing.
    text[pick(static_cast<int>(text.size()))] = static_cast<char>(pick(256));
  }

  std::mt19937 _random;
};

TEST_F(ModelFileTest, DamagedDocumentsAreLoadedOrRefusedNeverAborted) {
  // The seed is consistent: both criteria hold all three pairs and the next numbers are above the
  // identifiers in use. Whatever is refused or repaired later is therefore due to the damage.
  const auto seed = nlohmann::ordered_json::parse(R"({
    "next_task_id": 4, "next_crit_id": 3,
    "crits": {"c1": {"name": "cost", "rawrank": 2, "rank": 0.67, "context": ""},
              "c2": {"name": "size", "rawrank": 1, "rank": 0.33, "context": "big"}},
    "tasks": {"t1": {"name": "a"}, "t2": {"name": "b"}, "t3": {"name": "c"}},
    "comps": {"c1": {"t1-t2": 1, "t1-t3": 0, "t2-t3": null},
              "c2": {"t1-t2": null, "t1-t3": 1, "t2-t3": 0}}})");
  DocumentMutator mutator(20261217);
  const std::string path = path_of("damaged.json");
  const std::string saved = path_of("saved.json");
  int loaded = 0, refused = 0;
  for (int round = 0; round < 2000; ++round) {
    const std::string text = mutator.damaged(seed);
    write_file(path, text);
    clear_log();
    // An empty string means that the lambda ran to its end without an abort. The rounds are run
    // this way so that an abort is reported together with the document that caused it.
    const std::string aborted = abort_message([&] {
      // Without this, a refused document would leave the one from the previous round open.
      model().clear();
      if (!model().load_data(path)) {
        ++refused;
        return;
      }
      ++loaded;
      model().check_and_fix();
      // The results are not looked at. These calls are made for every criterion and task because
      // they look up pairs, weights and counts, and would abort if the repair had left a gap
      // between them.
      for (const std::string& critid : model().crits.ids()) model().comps.comps_are_done(critid);
      for (const std::string& taskid : model().tasks.ids()) {
        model().tasks.rank_overall(taskid);
        for (const std::string& critid : model().crits.ids())
          model().tasks.rank_for(critid, taskid);
      }
      // Every save is flushed to disk: a sample of the documents makes the round trip.
      if (loaded % 10 != 1) return;
      ASSERT_TRUE(model().save_data(saved));
      ASSERT_TRUE(model().load_data(saved)) << "a repaired document must load again";
      // A repair has to be complete in one pass: the second check, on the saved result, must find
      // nothing more to change.
      model().check_and_fix();
      EXPECT_FALSE(model().needs_save()) << "a saved document needs no repair";
    });
    ASSERT_EQ(aborted, "") << text;
    // A failed ASSERT inside the lambda leaves just the lambda, so the loop would go on. This
    // stops the test at the first bad round and shows its document.
    if (HasFailure()) FAIL() << text;
  }
  // Both roads were taken often, so the run proves something about each.
  std::printf("damaged documents: %d loaded, %d refused\n", loaded, refused);
  // If the mutator became too harsh or too mild, nearly all 2000 rounds would take one road and
  // the other would be barely tested. These bounds catch that.
  EXPECT_GT(loaded, 200);
  EXPECT_GT(refused, 200);
}

TEST_F(ModelFileTest, ClearForgetsTheDocument) {
  make_document({"cost"}, {"a"});
  // Sets the mark on purpose, so that the check below shows clear() dropping it.
  mark_changed();
  model().clear();
  EXPECT_FALSE(model().needs_save());
  EXPECT_FALSE(model().curr_file.has_value());
  // Both numbers start over at 1, so the next document does not continue the numbering of the
  // last.
  EXPECT_EQ(model().next_task_id(), 1);
  EXPECT_EQ(model().next_crit_id(), 1);
  EXPECT_EQ(model().crits.num() + model().tasks.num(), 0);
  EXPECT_TRUE(model().comps.data().empty());
  // The data from a load is forgotten as well, so a check right after clearing counts as a call
  // out of order.
  EXPECT_EQ(abort_message([&] { model().check_and_fix(); }), "check_and_fix: _data is None");
}

// Runs a save while the process may write no more than limit bytes to any file.
bool save_with_file_size_limit(Model& model, const std::string& path, rlim_t limit) {
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  // Lowers the soft limit alone. The hard limit stays as it was, and that is what allows an
  // ordinary process to raise the soft limit again afterwards.
  small.rlim_cur = limit;
  // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error that the save can report. The signal is ignored before
  // the limit goes down and restored after it is lifted, so there is no moment when the default
  // action could strike.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  // The result is copied into a bool so that the limit and the handler are restored before
  // returning. The limit applies to the whole process, so later tests would otherwise fail to
  // write their files.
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
  // The new text is longer than the old one, and the limit below is half of the old size, so the
  // write has to break off partway.
  model().tasks.add("a third task with a long name");
  ASSERT_TRUE(model().needs_save());
  clear_log();

  EXPECT_FALSE(save_with_file_size_limit(model(), path, old_text.size() / 2));
  // The old text survives because the new one goes to a temporary file first. Writing straight
  // into the target would have left half a document here.
  EXPECT_EQ(read_file(path), old_text);
  EXPECT_TRUE(model().needs_save());
  const auto lines = errors();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], StartsWith("save_data: failed to save json: " + path + ": "));
  EXPECT_THAT(lines[0], HasSubstr("File too large"));
  // Counts the entries in the test directory. Just doc.json may remain, so a forgotten temporary
  // file would make it 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir()),
                          std::filesystem::directory_iterator()),
            1)
      << "the temporary file is removed";
}

TEST_F(ModelFileTest, SaveIntoAMissingDirectoryOrOverADirectoryFails) {
  make_document({}, {"a"});
  mark_changed();
  // The first path has no parent directory to write into. The second names an existing directory,
  // which a file cannot replace.
  for (const std::string& path : {path_of("no/such/dir/doc.json"), dir().string()}) {
    clear_log();
    const SaveResult result = model().save_data(path);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.path, path);
    EXPECT_FALSE(result.reason.empty()) << "the caller learns why";
    EXPECT_TRUE(model().needs_save());
    const auto lines = errors();
    ASSERT_EQ(lines.size(), 1u) << path;
    // A failed save logs one line with the path and the reason, and the caller gets the same
    // reason in the result.
    EXPECT_EQ(lines[0], "save_data: failed to save json: " + path + ": " + result.reason);
  }
}

TEST_F(ModelFileTest, SaveKeepsTheModeOfTheFileItReplaces) {
  make_document({}, {"a"});
  const std::string path = path_of("doc.json");
  write_file(path, "old");
  // A mode of 0640 is unlikely to come from the defaults for a new file. Because a save puts a new
  // file in place of the old one, the mode has to be carried over, or a restricted document could
  // become readable by others.
  std::filesystem::permissions(path, std::filesystem::perms(0640));
  ASSERT_TRUE(model().save_data(path));
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
  // Shows that the content really was replaced, so the kept mode is not simply that of an
  // untouched file. The number is 2 because one task has been added.
  EXPECT_THAT(read_file(path), StartsWith("{\n  \"next_task_id\": 2,"));
}

}  // namespace
}  // namespace ordinex::testing
