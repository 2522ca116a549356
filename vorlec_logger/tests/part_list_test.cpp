/*
 * Checks that a PartList keeps its parts, in order, through copying, moving, assignment and
 * clearing, and that it can hold the different kinds of message part. Lists are built by one
 * helper and turned into text by another, so that contents are compared as plain strings.
 */
#include "vorlec_logger/part_list.h"

#include <gtest/gtest.h>

#include <string>

#include "vorlec_logger/log_entry.h"

namespace vorlec {
namespace {

PartList numbered(std::size_t count) {
  PartList parts;
  for (std::size_t i = 0; i < count; ++i) {
    parts.emplace_back(std::string("part number ") + std::to_string(i) +
                       " long enough to allocate");
  }
  return parts;
}

std::string joined(const PartList& parts) {
  std::string out;
  // The bar after each part makes empty parts visible and keeps their number countable.
  for (const MsgPart& part : parts) out += part_text(part) + "|";
  return out;
}

// Sizes around the inline capacity, where the storage changes.
TEST(PartList, CopyMoveAndClearKeepThePartsAtEverySize) {
  for (std::size_t count : {0U, 1U, 3U, 4U, 9U}) {
    const PartList original = numbered(count);
    ASSERT_EQ(original.size(), count);
    const std::string expected = joined(original);

    PartList copy = original;
    EXPECT_EQ(joined(copy), expected);
    PartList moved = std::move(copy);
    EXPECT_EQ(joined(moved), expected);
    // The list promises more than standard containers generally do, whose moved-from state is
    // unspecified.
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty

    // Starts with two parts so that assignment has something to replace, even when the source is
    // empty.
    PartList assigned = numbered(2);
    assigned = moved;
    EXPECT_EQ(joined(assigned), expected);
    assigned = numbered(5);
    EXPECT_EQ(assigned.size(), 5U);
    assigned = std::move(moved);
    EXPECT_EQ(joined(assigned), expected);

    assigned.clear();
    EXPECT_TRUE(assigned.empty());
    assigned.emplace_back(std::string("again"));
    EXPECT_EQ(joined(assigned), "again|");
  }
}

TEST(PartList, HoldsEveryKindOfPart) {
  PartList parts;
  parts.emplace_back(std::monostate{});
  parts.push_back(MsgPart(true));
  parts.push_back(MsgPart(std::int64_t{-1}));
  parts.push_back(MsgPart(nlohmann::ordered_json{1, 2}));
  parts.push_back(MsgPart(2.5));
  // The monostate part has no text, so only its bar appears at the front.
  EXPECT_EQ(joined(parts), "|True|-1|[1,2]|2.5|");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(parts.front()));
  EXPECT_EQ(part_text(parts[3]), "[1,2]");
}

}  // namespace
}  // namespace vorlec
