// A value repeated in a message cannot harm the terminal; a name written into C cannot end the
// comment it stands in.
#include "text/ccommenttext.h"
#include "text/quotedtext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QuotedText, EscapesWhatATerminalWouldObeyAndCutsLongValues) {
    EXPECT_EQ(QuotedText("plain 500"), "plain 500");
    // The backslash is doubled so that a typed "\x1b" cannot be mistaken for an escaped control
    // byte.
    EXPECT_EQ(QuotedText("a\x1b[31m\t\x7f\\"), "a\\x1b[31m\\x09\\x7f\\\\");
    EXPECT_EQ(QuotedText("caf\xc3\xa9"), "caf\xc3\xa9"); // valid UTF-8 stays
    // Only the stray lead byte is escaped; the parenthesis after it is kept as ordinary text.
    EXPECT_EQ(QuotedText("\xc3("), "\\xc3(");            // a lead byte without its follower
    // The literal is split because a hex escape takes every hex digit that follows: unsplit,
    // "\x9b2" would be one escape.
    EXPECT_EQ(QuotedText("\xc2\x9b"
                         "2J"),
              "\\xc2\\x9b2J");                                // C1 control character CSI
    EXPECT_EQ(QuotedText("\xed\xa0\x80"), "\\xed\\xa0\\x80"); // a UTF-16 surrogate
    // The cut falls after 60 characters: 61 sevens lose one and gain "...", exactly 60 pass whole.
    EXPECT_EQ(QuotedText(std::string(61, '7')), std::string(60, '7') + "...");
    EXPECT_EQ(QuotedText(std::string(60, '7')), std::string(60, '7'));
    // EscapedText escapes the same way but has no length limit, so all 70 sevens stay.
    EXPECT_EQ(EscapedText(std::string(70, '7') + "\n"), std::string(70, '7') + "\\x0a");
}

TEST(PrintableText, IsTextAPersonReadsAndNothingATerminalObeys) {
    EXPECT_TRUE(PrintableText("gw-1 */ $(x) 'y'"));
    EXPECT_TRUE(PrintableText("caf\xc3\xa9"));
    for (const char* hostile : {"gw\ntouch PWNED #", "\x1b]0;owned\x07", "a\x7f",
                                "\xc2\x9b"
                                "2J",
                                "\xc3(", "\t"})
        EXPECT_FALSE(PrintableText(hostile)) << QuotedText(hostile);
    // The explicit length 3 keeps the NUL inside the string; built from the pointer alone, it
    // would end at "a".
    EXPECT_FALSE(PrintableText(std::string("a\0b", 3)));
}

TEST(CCommentText, NothingItHoldsEndsOrOpensAComment) {
    const struct {
        const char* Text;
        const char* Comment;
    } rows[] = {{"plain", "plain"},
                {"gw */ #error x /*", "gw * / #error x / *"},
                {"*/*/", "* / * /"},
                {"/**/", "/ ** /"},
                {"a*b/c", "a*b/c"}};
    for (const auto& row : rows) {
        EXPECT_EQ(CCommentText(row.Text), row.Comment) << row.Text;
        // Checked apart from the table, so a row whose expected text itself held a delimiter would
        // still fail.
        EXPECT_EQ(CCommentText(row.Text).find("*/"), std::string::npos) << row.Text;
        EXPECT_EQ(CCommentText(row.Text).find("/*"), std::string::npos) << row.Text;
    }
}

} // namespace
