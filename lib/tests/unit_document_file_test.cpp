// The document file on disk: saving keeps the file the person has (links, mode, owner,
// directories that take no new file), a file is JSON as a whole or refused, whatever the
// program saves it opens again, and failures say what really happened.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/app_status.h"
#include "mvc_model/model_support.h"
#include "support/model_fixture.h"
#include "vorlec_logger/logger.h"

namespace ordinex::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// 65534 is the customary number of the unprivileged user and its group on Linux. It serves here as
// user and as group.
constexpr uid_t kNobody = 65534;

// Runs the enclosed code without the permissions of root (tests usually run as root, who
// may read and write any file): the effective user and group become nobody until the
// scope ends. As any other user it changes nothing.
class WithoutRootPermissions {
 public:
  // The group goes first, while the effective user is still root: once that is nobody, the process
  // may no longer switch to an arbitrary group. Just the effective ids change, so the way back to
  // root stays open.
  WithoutRootPermissions() : _was_root(::geteuid() == 0) {
    if (!_was_root) return;
    EXPECT_EQ(::setegid(kNobody), 0);
    EXPECT_EQ(::seteuid(kNobody), 0);
  }
  // Undoes the constructor in reverse order: the user becomes root again first, so that the group
  // is set back with root's rights.
  ~WithoutRootPermissions() {
    if (!_was_root) return;
    EXPECT_EQ(::seteuid(0), 0);
    EXPECT_EQ(::setegid(0), 0);
  }
  // A copy would bring root back when it is destroyed, while the scope of the first object is
  // still running.
  WithoutRootPermissions(const WithoutRootPermissions&) = delete;
  WithoutRootPermissions& operator=(const WithoutRootPermissions&) = delete;

 private:
  // Remembered from the start, because inside the scope geteuid() answers nobody and can no longer
  // tell whether there is anything to undo.
  bool _was_root;
};

// Uses lstat, so a symbolic link is described itself and not the file it names. If the call fails,
// the test is marked failed and the zeroed struct comes back.
struct stat status_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

class DocumentFileTest : public ModelTest {
 protected:
  // The base class goes first: fs::permissions throws for a missing path, so the directory must
  // exist by then.
  void SetUp() override {
    ModelTest::SetUp();
    // Other users must reach the test directory for the cases without root permissions.
    fs::permissions(dir(), fs::perms(0755));
  }

  // A small document in the model whose saved text differs from "old".
  void make_small_document() { make_document({"cost"}, {"a", "b"}); }
  // Gets the text by really saving to a side file. A successful save also clears the mark of
  // unsaved changes, so look at needs_save() before calling this.
  std::string saved_text() {
    const std::string probe = path_of("probe.json");
    EXPECT_TRUE(model().save_data(probe));
    const std::string text = read_file(probe);
    // Left in place, the probe would turn up in all_files() and break the comparison with the
    // expected names.
    fs::remove(probe);
    return text;
  }
  // The files of the test directory and its subdirectories, to see that no temporary
  // file stays behind.
  std::vector<std::string> all_files() {
    // Directories and links are listed too, as entries of their own: a document in "ro" gives "ro"
    // and "ro/doc.json". Directory order is unspecified, hence the sort.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir())) {
      // The path is shortened as text, without following links, so a link is listed under its own
      // name and not its target's.
      names.push_back(entry.path().lexically_relative(dir()).string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

// One row of the table below. The loop runs prepare, then the save, then check, and last compares
// the directory with files_after.
struct SaveCase {
  const char* label;
  // Prepares the files and answers the path that the save is given.
  std::function<std::string()> prepare;
  // Applies to the save alone; prepare and check keep the rights the tests were started with.
  bool without_root;
  // Expected outcome of the save, and with it the mark: needs_save() must be the opposite
  // afterwards.
  bool saved;
  // Checks the files after the save; new_text is what the document saves as.
  std::function<void(const std::string& new_text)> check;
  // Must be in sorted order and include directories, as all_files() answers them.
  std::vector<std::string> files_after;
};

TEST_F(DocumentFileTest, SavingKeepsTheFileThePersonHas) {
  make_small_document();
  const std::string new_text = saved_text();
  // If the document happened to save as "old", a file that was written could not be told from one
  // left untouched.
  ASSERT_NE(new_text, "old");
  // The target is stored as given. A relative one such as "doc.json" is resolved from the
  // directory of the link, not from the working directory.
  const auto link_to = [](const std::string& target, const std::string& link) {
    fs::create_symlink(target, link);
  };
  const std::vector<SaveCase> cases = {
      {"link in the same directory",
       [&]() {
         write_file(path_of("doc.json"), "old");
         link_to("doc.json", path_of("link.json"));
         return path_of("link.json");
       },
       false,
       true,
       [&](const std::string& text) {
         EXPECT_TRUE(fs::is_symlink(path_of("link.json")));
         // The stored target must still be the relative name, so a link that was recreated with an
         // absolute path fails here.
         EXPECT_EQ(fs::read_symlink(path_of("link.json")), "doc.json");
         EXPECT_EQ(read_file(path_of("doc.json")), text);
       },
       {"doc.json", "link.json"}},
      {"chain of links, the last one absolute, into another directory",
       [&]() {
         fs::create_directories(path_of("real"));
         write_file(path_of("real/doc.json"), "old");
         link_to(path_of("real/doc.json"), path_of("second.json"));
         // The chain is first.json to second.json to real/doc.json. A save that followed a single
         // link would replace second.json with a regular file, which the check for both links
         // catches.
         link_to("second.json", path_of("first.json"));
         return path_of("first.json");
       },
       false,
       true,
       [&](const std::string& text) {
         EXPECT_TRUE(fs::is_symlink(path_of("first.json")));
         EXPECT_TRUE(fs::is_symlink(path_of("second.json")));
         EXPECT_EQ(read_file(path_of("real/doc.json")), text);
       },
       {"first.json", "real", "real/doc.json", "second.json"}},
      {"dangling link: the file it names is created",
       [&]() {
         // The target does not exist yet, so fs::exists() on the link answers false. A save that
         // took this for a free path would put a file where the link stands.
         link_to("new.json", path_of("link.json"));
         return path_of("link.json");
       },
       false,
       true,
       [&](const std::string& text) {
         EXPECT_TRUE(fs::is_symlink(path_of("link.json")));
         EXPECT_EQ(read_file(path_of("new.json")), text);
       },
       {"link.json", "new.json"}},
      {"permission bits, owner and group stay",
       [&]() {
         write_file(path_of("doc.json"), "old");
         // Giving a file to another user takes root, so for other users the owner is neither
         // changed here nor compared in the check.
         if (::geteuid() == 0) {
           EXPECT_EQ(::chown(path_of("doc.json").c_str(), kNobody, kNobody), 0);
         }
         // An unusual mode on purpose: a file newly created with common defaults would have 0644
         // or 0600, so 0751 shows that the bits were carried over.
         EXPECT_EQ(::chmod(path_of("doc.json").c_str(), 0751), 0);
         return path_of("doc.json");
       },
       false,
       true,
       [&](const std::string& text) {
         const struct stat info = status_of(path_of("doc.json"));
         // The mask drops the file type: a regular file with st_mode 0100751 gives 0751. The
         // setuid, setgid and sticky bits stay in the comparison.
         EXPECT_EQ(info.st_mode & 07777, 0751u);
         if (::geteuid() == 0) {
           EXPECT_EQ(info.st_uid, kNobody);
           EXPECT_EQ(info.st_gid, kNobody);
         }
         EXPECT_EQ(read_file(path_of("doc.json")), text);
       },
       {"doc.json"}},
      {"directory takes no new file, the file is writable: written in place",
       [&]() {
         fs::create_directories(path_of("ro"));
         write_file(path_of("ro/doc.json"), "old but longer than nothing");
         EXPECT_EQ(::chmod(path_of("ro/doc.json").c_str(), 0666), 0);
         // Without write permission on the directory no entry can be created or renamed in it, but
         // a file already there can still be opened for writing. Root ignores these bits, hence
         // the case runs without root.
         EXPECT_EQ(::chmod(path_of("ro").c_str(), 0555), 0);
         return path_of("ro/doc.json");
       },
       true,
       true,
       [&](const std::string& text) {
         EXPECT_EQ(read_file(path_of("ro/doc.json")), text);
         EXPECT_EQ(status_of(path_of("ro/doc.json")).st_mode & 07777, 0666u);
       },
       {"ro", "ro/doc.json"}},
      {"directory takes no new file and the file is not writable: old file untouched",
       [&]() {
         fs::create_directories(path_of("ro"));
         write_file(path_of("ro/doc.json"), "old");
         EXPECT_EQ(::chmod(path_of("ro/doc.json").c_str(), 0644), 0);
         EXPECT_EQ(::chmod(path_of("ro").c_str(), 0555), 0);
         return path_of("ro/doc.json");
       },
       true,
       false,
       [&](const std::string&) {
         EXPECT_EQ(read_file(path_of("ro/doc.json")), "old");
         const auto lines = errors();
         // Guards the index below. A failed ASSERT leaves just this lambda, so the remaining steps
         // of the loop still run.
         ASSERT_EQ(lines.size(), 1u);
         // The message carries both attempts in their order, first the temporary file beside the
         // document, then writing in place, each with its own reason.
         EXPECT_EQ(lines[0], "save_data: failed to save json: " + path_of("ro/doc.json") +
                                 ": cannot create temporary file in \"" + path_of("ro") +
                                 "\": Permission denied; cannot open file for writing: "
                                 "Permission denied");
       },
       {"ro", "ro/doc.json"}},
      {"link whose target directory takes no new file: old file untouched",
       [&]() {
         fs::create_directories(path_of("ro"));
         write_file(path_of("ro/doc.json"), "old");
         link_to("ro/doc.json", path_of("link.json"));
         EXPECT_EQ(::chmod(path_of("ro").c_str(), 0555), 0);
         return path_of("link.json");
       },
       true,
       false,
       [&](const std::string&) {
         EXPECT_EQ(read_file(path_of("ro/doc.json")), "old");
         EXPECT_TRUE(fs::is_symlink(path_of("link.json")));
         ASSERT_EQ(errors().size(), 1u);
         EXPECT_THAT(errors()[0], HasSubstr("Permission denied"));
       },
       {"link.json", "ro", "ro/doc.json"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // files_after is the complete content of the directory, so nothing of the previous case may
    // remain.
    fs::remove_all(dir());
    fs::create_directories(dir());
    const std::string path = c.prepare();
    // Sets the mark so that the save has something to clear; without it needs_save() would prove
    // nothing after a successful save.
    mark_changed();
    clear_log();
    bool saved = false;
    {
      // The optional lets the guard be created on a condition and still live until the closing
      // brace, where root returns before the checks run.
      std::optional<WithoutRootPermissions> as_user;
      if (c.without_root) as_user.emplace();
      saved = model().save_data(path).ok();
    }
    EXPECT_EQ(saved, c.saved);
    // A failed save has to keep the mark, or the change would count as stored. This must come
    // before saved_text() below, whose own save clears the mark.
    EXPECT_EQ(model().needs_save(), !c.saved);
    // The change that set the mark is in the text too: what the document saves as now.
    c.check(saved_text());
    EXPECT_EQ(all_files(), c.files_after) << "no temporary file stays behind";
    // Gives write permission back, so that a user other than root can delete the content of "ro"
    // when the directory is emptied.
    if (fs::exists(path_of("ro"))) fs::permissions(path_of("ro"), fs::perms(0755));
  }
}

// The next save of a document removes the temporary files that saves cut short left
// beside it, once they are older than a minute; nothing else is touched.
TEST_F(DocumentFileTest, SaveRemovesItsOwnOldTemporaryFilesAndNothingElse) {
  make_small_document();
  write_file(path_of("plan.json"), "old");
  const auto age = [&](const std::string& name, std::chrono::seconds by) {
    fs::last_write_time(path_of(name), fs::file_time_type::clock::now() - by);
  };
  // The form that may be removed: a dot, the document's name, ".tmp-" and six letters or digits.
  // The names in kept each miss one condition.
  const std::vector<std::string> old_litter = {".plan.json.tmp-aB3xY9", ".plan.json.tmp-000000"};
  const std::vector<std::string> kept = {
      ".plan.json.tmp-Young1",   // too young: a save running elsewhere may still own it
      ".plan.json.tmp-aB3xY",    // five characters
      ".plan.json.tmp-aB3xY9z",  // seven
      ".plan.json.tmp-aB3x-9",   // not a letter or digit
      "plan.json.tmp-aB3xY9",    // not hidden
      ".other.json.tmp-aB3xY9",  // another document's
      ".plan.json.bak-aB3xY9",
  };
  for (const auto& name : old_litter) write_file(path_of(name), "{");
  for (const auto& name : kept) write_file(path_of(name), "{");
  for (const auto& name : old_litter) age(name, std::chrono::minutes(2));
  // These are made old as well, so that their names are what protects them and not their age.
  for (const auto& name : kept) age(name, std::chrono::minutes(2));
  // Has to follow the loop, which set this file to two minutes too. 20 seconds is under the one
  // minute limit, 120 seconds is over it.
  age(".plan.json.tmp-Young1", std::chrono::seconds(20));
  // Name and age both fit and the directory is empty, so a plain remove would succeed; its type is
  // the one thing that keeps it.
  fs::create_directory(path_of(".plan.json.tmp-Dir123"));  // not a regular file
  age(".plan.json.tmp-Dir123", std::chrono::minutes(2));

  ASSERT_TRUE(model().save_data(path_of("plan.json")));

  // The two old files are absent from this list, and so is any temporary file of the save just
  // made.
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {".plan.json.tmp-Dir123", "plan.json"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all_files(), expected);
}

TEST_F(DocumentFileTest, WrittenInPlaceAFailedWriteLeavesTheOldFile) {
  make_small_document();
  // The new text must be longer than the 100 bytes allowed below, or the write would succeed.
  model().tasks.add("a task with a name long enough to need more room than the old text");
  fs::create_directories(path_of("ro"));
  const std::string path = path_of("ro/doc.json");
  write_file(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  // Rules out a temporary file, so the save has to write into the existing file, which 0666
  // allows.
  ASSERT_EQ(::chmod(path_of("ro").c_str(), 0555), 0);
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  // Lowers the soft limit and leaves the hard one, so the old value can be set again without
  // root's rights, as happens inside the scope.
  small.rlim_cur = 100;
  // By default this signal ends the process when a write passes the size limit. Ignored, it lets
  // the write fail with EFBIG, "File too large".
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  bool saved = true;
  {
    WithoutRootPermissions as_user;
    setrlimit(RLIMIT_FSIZE, &small);
    saved = model().save_data(path).ok();
    // The limit holds for the whole process, so it is lifted right after the save, before other
    // files are written.
    setrlimit(RLIMIT_FSIZE, &old_limit);
  }
  signal(SIGXFSZ, old_handler);
  fs::permissions(path_of("ro"), fs::perms(0755));
  EXPECT_FALSE(saved);
  // Emptying the file before finding out that the new text does not fit would lose the old
  // content.
  EXPECT_EQ(read_file(path), "old");
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_THAT(errors()[0], HasSubstr("File too large"));
}

TEST_F(DocumentFileTest, ValidDocumentFollowedByNulAndMoreIsRefusedAsInvalidJson) {
  make_small_document();
  const std::string good = saved_text();
  const std::string path = path_of("doc.json");
  // Lengths are given because a string built from a bare literal ends at the first NUL. The second
  // tail is 9 bytes: the NUL and the 8 characters of another object.
  for (const std::string& tail : {std::string("\0", 1), std::string("\0{\"x\": 1}", 9)}) {
    write_file(path, good + tail);
    clear_log();
    EXPECT_FALSE(model().load_data(path));
    EXPECT_THAT(errors(), ElementsAre("failed to load json: " + path,
                                      StartsWith("   excp: invalid JSON: parse error at line ")));
    EXPECT_THAT(errors()[1], HasSubstr("a NUL byte cannot stand in JSON text"));
  }
  // The status file alike: defaults are kept.
  write_file(path_of("status.json"), std::string("{\"recent_files\": [\"a.json\"]}\0x", 30));
  AppStatus status(path_of("status.json"));
  clear_log();
  status.load();
  // The text before the NUL names "a.json", so an empty list shows that nothing was taken from the
  // readable part.
  EXPECT_TRUE(status.recent_files.empty());
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_THAT(warnings()[0], HasSubstr("is not valid JSON, defaults used: invalid JSON: parse "
                                       "error at line 1, column 29: a NUL byte"));
}

TEST_F(DocumentFileTest, UnreadableFilesAreReportedAsUnreadableWithTheSystemsReason) {
  const std::string path = path_of("doc.json");
  // Content that would load without trouble, so the missing permission is the one reason left for
  // the refusal.
  write_file(path,
             R"({"next_task_id": 1, "next_crit_id": 1, "crits": {}, "tasks": {}, "comps": {}})");
  write_file(path_of("status.json"), R"({"recent_files": ["a.json"]})");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  ASSERT_EQ(::chmod(path_of("status.json").c_str(), 0), 0);
  AppStatus status(path_of("status.json"));
  // Declared outside so that the result outlives the scope, and filled inside, where the file
  // cannot be read.
  std::optional<LoadResult> loaded;
  {
    WithoutRootPermissions as_user;
    loaded.emplace(model().load_data(path));
    status.load();
  }
  EXPECT_FALSE(loaded->ok());
  EXPECT_EQ(loaded->reason, "cannot open file: Permission denied");
  EXPECT_THAT(errors(), ElementsAre("failed to read file: " + path,
                                    "   excp: cannot open file: Permission denied"));
  // An unreadable status file gives a warning and the program goes on with defaults; an unreadable
  // document is an error.
  EXPECT_THAT(warnings(), ElementsAre("status file \"" + path_of("status.json") +
                                      "\" cannot be read, defaults used: Permission denied"));
  EXPECT_TRUE(status.recent_files.empty());
}

TEST_F(DocumentFileTest, RefusalOfADocumentTheRepairCannotReadNamesItsPath) {
  const std::string path = path_of("doc.json");
  // Task identifiers are "t" and a number, so "x1" cannot be read as one, and the message has to
  // lead to that entry.
  write_file(path, R"({"next_task_id": 1, "next_crit_id": 1, "crits": {},
                       "tasks": {"x1": {"name": "a"}}, "comps": {}})");
  EXPECT_FALSE(model().load_data(path));
  ASSERT_EQ(errors().size(), 2u);
  EXPECT_THAT(errors()[1], StartsWith("   excp: invalid document: \"tasks\" -> \"x1\": "));
  EXPECT_THAT(errors()[1], HasSubstr("(file \"" + path + "\")"));
}

// Next numbers and identifiers at the limits, for tasks and for criteria alike.
struct LimitCase {
  const char* kind;  // "task" or "crit"
  const char* next_key;
  // First letter of the identifiers, as in "t5" or "c5". The lambdas below also use it to choose
  // between tasks and criteria.
  char prefix;
};

TEST_F(DocumentFileTest, WhatTheProgramSavesItCanOpenAgain) {
  using model_support::kMaxNextNumber;
  const std::string max = std::to_string(kMaxNextNumber);        // 2^53 - 1
  // The next number is one above the largest identifier, so an identifier may reach
  // 9007199254740990 at most.
  const std::string below = std::to_string(kMaxNextNumber - 1);  // largest identifier
  const std::string beyond = std::to_string(kMaxNextNumber + 1);
  // Pins the limit itself: up to 2^53 - 1 a double holds integers exactly, which matters to JSON
  // readers that keep numbers as doubles.
  ASSERT_EQ(max, "9007199254740991");
  const LimitCase kinds[] = {{"task", "next_task_id", 't'}, {"crit", "next_crit_id", 'c'}};
  const std::string path = path_of("doc.json");
  // Writes a document by hand, with at most one record of the kind under test. For tasks, next "1"
  // and id "5" give next_task_id 1 and a task "t5"; an empty id gives an empty map.
  const auto document = [](const LimitCase& k, const std::string& next, const std::string& id) {
    const std::string other = k.prefix == 't' ? "next_crit_id" : "next_task_id";
    const std::string record =
        k.prefix == 't' ? R"({"name": "x"})" : R"({"name": "x", "rawrank": 1, "rank": 1.0,
                                                    "context": ""})";
    const std::string map =
        id.empty() ? "{}" : "{\"" + std::string(1, k.prefix) + id + "\": " + record + "}";
    return "{\"" + std::string(k.next_key) + "\": " + next + ", \"" + other + "\": 1, " +
           "\"crits\": " + (k.prefix == 'c' ? map : "{}") +
           ", \"tasks\": " + (k.prefix == 't' ? map : "{}") + ", \"comps\": {}}";
  };
  const auto next_of = [&](const LimitCase& k) {
    return k.prefix == 't' ? model().next_task_id() : model().next_crit_id();
  };
  const auto can_add = [&](const LimitCase& k) {
    return k.prefix == 't' ? model().tasks.can_add() : model().crits.can_add();
  };
  const auto add = [&](const LimitCase& k) {
    if (k.prefix == 't') {
      model().tasks.add("added");
    } else {
      model().crits.add("added");
    }
  };
  // Clears the model first, so that numbers seen after the load come from the text and not from
  // the step before.
  const auto reload = [&](const std::string& text) {
    model().clear();
    clear_log();
    return load_text(text);  // writes text to path first
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    // One below the limit: adding reaches it, and the saved file opens again.
    ASSERT_TRUE(reload(document(k, below, "")));
    ASSERT_TRUE(can_add(k));
    add(k);
    EXPECT_EQ(next_of(k), kMaxNextNumber);
    ASSERT_TRUE(model().save_data(path));
    const std::string saved = read_file(path);
    ASSERT_TRUE(reload(saved)) << ::testing::PrintToString(errors());
    EXPECT_TRUE(warnings().empty()) << ::testing::PrintToString(warnings());
    EXPECT_EQ(next_of(k), kMaxNextNumber);

    // At the limit: adding is refused with one warning and nothing changes.
    clear_log();
    // The warning is logged by this question itself, so it is asked once after clear_log(); the
    // list below expects exactly one line.
    EXPECT_FALSE(can_add(k));
    EXPECT_THAT(warnings(), ElementsAre(std::string(k.prefix == 't' ? "tasks" : "crits") +
                                        ".add: " + k.next_key + " " + max +
                                        " is the largest a document keeps, no " +
                                        (k.prefix == 't' ? "task" : "criterion") + " added"));
    EXPECT_EQ(next_of(k), kMaxNextNumber);
    ASSERT_TRUE(model().save_data(path));
    // Byte for byte the same file, so the refused addition left no trace in the document.
    EXPECT_EQ(read_file(path), saved);

    // The repair raises a next number past the largest identifier to the limit, no further.
    ASSERT_TRUE(reload(document(k, "1", below)));
    EXPECT_EQ(next_of(k), kMaxNextNumber);
    ASSERT_TRUE(model().save_data(path));
    EXPECT_TRUE(reload(read_file(path)));

    // Beyond the limits: refused as documents, never loaded.
    for (const std::string& text :
         {document(k, beyond, ""), document(k, max, max), document(k, "1", beyond)}) {
      model().clear();
      write_file(path, text);
      clear_log();
      EXPECT_FALSE(model().load_data(path)) << text;
      ASSERT_EQ(errors().size(), 2u);
      EXPECT_THAT(errors()[1], StartsWith("   excp: invalid document: ")) << text;
    }
  }
}

}  // namespace
}  // namespace ordinex::testing
