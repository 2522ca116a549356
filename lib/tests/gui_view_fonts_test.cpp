// The screens ask Tk for "Arial". Where Arial itself is missing, fontconfig chooses a
// substitute; with Liberation Sans installed (fonts-liberation2, which the package
// depends on) that substitute must be Liberation Sans, whose metrics match Arial's, so
// columns and widths look the same on every machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tk_gui_test.h"
#include "view.h"

namespace ordinex {
namespace {

class FontsTest : public tk::testing::GuiTest {
 protected:
  bool has_family(const std::string& family) {
    const std::vector<std::string> families = interp->call_list({"font", "families"});
    return std::find(families.begin(), families.end(), family) != families.end();
  }
  std::string actual(const char* font, const char* option) {
    return interp->call({"font", "actual", font, option});
  }
};

TEST_F(FontsTest, ArialOfTheScreensResolvesToLiberationSans) {
  if (!has_family("Liberation Sans"))
    GTEST_SKIP() << "Liberation Sans is not installed (Debian package fonts-liberation2), so "
                    "\"Arial\" falls back to another sans font here";
  if (has_family("Arial"))
    GTEST_SKIP() << "Arial itself is installed, so \"Arial\" needs no substitute here";

  EXPECT_EQ(actual(View::font, "-family"), "Liberation Sans");
  EXPECT_EQ(actual(View::font, "-weight"), "normal");
  EXPECT_EQ(actual(View::title_font, "-family"), "Liberation Sans");
  EXPECT_EQ(actual(View::title_font, "-weight"), "bold");
}

}  // namespace
}  // namespace ordinex
