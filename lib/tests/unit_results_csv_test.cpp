/*
 * Checks the CSV text of the results table from the single field up to the whole export.
 * ResultsTable::rows turns a model into rows of strings, header first, and ResultsCsv::text writes
 * those rows as records whose cells are quoted as ResultsCsv::field shows. The table tests build a
 * small document through the ModelTest fixture, while the field and record tests need no model.
 */
#include <gtest/gtest.h>

#include "model.h"
#include "mvc_model/results_csv.h"
#include "mvc_model/results_table.h"
#include "support/model_fixture.h"

namespace ordinex::testing {
namespace {

struct FieldCase {
  const char* what;
  const char* value;
  const char* written;
};

// Commas, double quotes, line feeds and carriage returns bring on the quotes; blanks, tabs and
// semicolons do not. A quote inside is doubled before the wrapping, so a lone quote becomes four
// characters.
const FieldCase kFieldCases[] = {
    {"plain", "Alpha", "Alpha"},
    {"empty", "", ""},
    {"blanks are kept unquoted", " a b ", " a b "},
    {"comma", "a,b", "\"a,b\""},
    {"double quote doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
    {"only a quote", "\"", "\"\"\"\""},
    {"line feed", "one\ntwo", "\"one\ntwo\""},
    {"carriage return", "one\rtwo", "\"one\rtwo\""},
    {"non-ASCII passes as UTF-8", "Zürich \xe2\x82\xac \xf0\x9f\x98\x80",
     "Zürich \xe2\x82\xac \xf0\x9f\x98\x80"},
    {"non-ASCII with a comma", "\xc3\xa9t\xc3\xa9, hiver", "\"\xc3\xa9t\xc3\xa9, hiver\""},
    {"semicolon and tab need no quotes", "a;b\tc", "a;b\tc"},
};

TEST(ResultsCsv, FieldsAreQuotedOnlyWhenTheyMustBe) {
  for (const FieldCase& c : kFieldCases) EXPECT_EQ(ResultsCsv::field(c.value), c.written) << c.what;
}

TEST(ResultsCsv, RecordsEndWithCrLf) {
  // No records give an empty text, not a lone line end.
  EXPECT_EQ(ResultsCsv::text({}), "");
  // The line feed inside "x\ny" stays a bare LF within its quotes; CR LF marks the end of a
  // record.
  EXPECT_EQ(ResultsCsv::text({{"Task", "Overall", "a,b"}, {"x\ny", "50", "0"}}),
            "Task,Overall,\"a,b\"\r\n\"x\ny\",50,0\r\n");
}

class ResultsTableTest : public ModelTest {};

TEST_F(ResultsTableTest, HeaderThenTasksByOverallScoreStable) {
  make_document({"Cost", "Qu\"ality"}, {"Alpha", "Bravo", "Charlie", "Delta"});
  model().crits.set_rawrank("c2", 2);
  model().crits.calc_ranks();
  // Under Cost: Charlie over everyone else; under Quality: Bravo over Alpha.
  model().comps.compare("c1", "t3", "t1", 1);
  // Raw ranks and wins are chosen so that each row's criterion columns add up to Overall: 25 + 0
  // for Charlie, 0 + 17 for Bravo.
  model().comps.compare("c1", "t3", "t2", 1);
  model().comps.compare("c1", "t3", "t4", 1);
  model().comps.compare("c2", "t2", "t1", 1);
  const ResultsTable::Rows rows = ResultsTable::rows(model());
  const ResultsTable::Rows expected = {
      {"Task", "Overall", "Cost", "Qu\"ality"},
      {"Charlie", "25", "25", "0"},
      {"Bravo", "17", "0", "17"},
      {"Alpha", "0", "0", "0"},  // equal scores keep the model's order
      {"Delta", "0", "0", "0"},
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(ResultsCsv::text(rows),
            "Task,Overall,Cost,\"Qu\"\"ality\"\r\nCharlie,25,25,0\r\nBravo,17,0,17\r\n"
            "Alpha,0,0,0\r\nDelta,0,0,0\r\n");
  // Given the table's order, a tie follows it; scores still come first (Bravo is not in
  // the order given, yet keeps its place by score).
  EXPECT_EQ(ResultsTable::task_order(model(), {"t4", "t1", "t3"}),
            (std::vector<std::string>{"t3", "t2", "t4", "t1"}));
}

TEST_F(ResultsTableTest, DocumentWithoutTasksGivesTheHeaderOnly) {
  make_document({"Cost"}, {});
  EXPECT_EQ(ResultsTable::rows(model()), (ResultsTable::Rows{{"Task", "Overall", "Cost"}}));
}

}  // namespace
}  // namespace ordinex::testing
