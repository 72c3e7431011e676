// A value repeated in a message cannot harm the terminal.
#include "text/quotedtext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QuotedText, EscapesWhatATerminalWouldObeyAndCutsLongValues) {
    EXPECT_EQ(QuotedText("plain 500"), "plain 500");
    EXPECT_EQ(QuotedText("a\x1b[31m\t\x7f\\"), "a\\x1b[31m\\x09\\x7f\\\\");
    EXPECT_EQ(QuotedText("caf\xc3\xa9"), "caf\xc3\xa9"); // valid UTF-8 stays
    EXPECT_EQ(QuotedText("\xc3("), "\\xc3(");            // a lead byte without its follower
    EXPECT_EQ(QuotedText("\xc2\x9b"
                         "2J"),
              "\\xc2\\x9b2J");                                // C1 control character CSI
    EXPECT_EQ(QuotedText("\xed\xa0\x80"), "\\xed\\xa0\\x80"); // a UTF-16 surrogate
    EXPECT_EQ(QuotedText(std::string(61, '7')), std::string(60, '7') + "...");
    EXPECT_EQ(QuotedText(std::string(60, '7')), std::string(60, '7'));
    EXPECT_EQ(EscapedText(std::string(70, '7') + "\n"), std::string(70, '7') + "\\x0a");
}

} // namespace
