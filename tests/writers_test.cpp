// The writers' own pieces: JSON and aligned tables.
#include "writers/json.h"
#include "writers/texttable.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonObject, EscapesStringsAndWritesShortestNumbers) {
    JsonObject json;
    json.String("text", "a\"b\\c\n")
        .Float("float", 0.1F)
        .Double("double", 0.1)
        .OptionalInteger("none", std::nullopt)
        .Array("list", JsonArray().Object(JsonObject().Integer("n", 1)).Object(JsonObject()))
        .Array("empty", JsonArray());
    EXPECT_EQ(
        json.Text(),
        R"({"text":"a\"b\\c\u000a","float":0.1,"double":0.1,"none":null,"list":[{"n":1},{}],"empty":[]})");
}

TEST(AlignedTable, RightAlignsAllButTheLastColumn) {
    // Column widths come from "10" and "Value", two spaces apart; the empty cell is still padded.
    EXPECT_EQ(AlignedTable({{"N", "Value", "Status"}, {"10", "1", "ok"}, {"8", "", "Phase2>7"}}),
              " N  Value  Status\n"
              "10      1  ok\n"
              " 8         Phase2>7\n");
}

} // namespace
