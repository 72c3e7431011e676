// The command line's own pieces: number lists and their ranges, and the manual and README held to
// the tool's ranges and rules.
#include "cli/numberlist.h"
#include "cli/numberranges.h"
#include "cli/subcommand.h"
#include "search/rankkey.h"
#include "timing/timingchecks.h"

#include "tests/casename.h"
#include "tests/textlines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

std::vector<std::uint32_t> Values(const NumberList& list) {
    std::vector<std::uint32_t> values;
    list.ForEach([&](std::uint32_t value) { values.push_back(value); });
    return values;
}

// Ranges include both ends, a "$" marks hexadecimal, so $10 is 16, and a second Add appends to the
// first. The values come out in the order given, not sorted.
TEST(NumberList, ValuesRangesAndSteppedRangesInOrder) {
    NumberList list("--dist", Ranges::Length);
    list.Add("10..40:10,125");
    list.Add("$10,3..3,7..9");
    EXPECT_EQ(Values(list), (std::vector<std::uint32_t>{10, 20, 30, 40, 125, 16, 3, 7, 8, 9}));
    EXPECT_TRUE(list.Several());
}

// Rates are typed in kbit/s and held in bit/s, so 83.333 becomes 83333 and a step of 0.5 becomes
// 500.
TEST(NumberList, BitRatesInBitsPerSecondWithDecimalSteps) {
    NumberList list("--baud", Ranges::BitRate);
    list.Add("83.333,125..126:0.5");
    EXPECT_EQ(Values(list), (std::vector<std::uint32_t>{83333, 125000, 125500, 126000}));
    EXPECT_FALSE(list.AllMultiplesOf(1000));
    NumberList whole("--baud", Ranges::BitRate);
    whole.Add("125..126:0.5"); // 125.5 is in it
    EXPECT_FALSE(whole.AllMultiplesOf(1000));
    NumberList kilobits("--baud", Ranges::BitRate);
    // The range 7..7.5:1 holds only 7000, since the next step passes its end. The end itself is
    // not a value, so 7500 must not spoil the multiple of 1000.
    kilobits.Add("125,250..1000:250,500.000,7..7.5:1");
    EXPECT_TRUE(kilobits.AllMultiplesOf(1000));
}

// After 4294967294 the next step of 4 would wrap to 2 in 32 bits, which is below the end, so a
// loop that only compares the value with the end would go on.
TEST(NumberList, ARangeToTheTopOfTheTypeEnds) {
    NumberList list("--mck", Ranges::Clock);
    list.Add("4294967290..4294967295:4");
    EXPECT_EQ(Values(list), (std::vector<std::uint32_t>{4294967290U, 4294967294U}));
    NumberList one("--dist", Ranges::Length);
    one.Add("5..5");
    EXPECT_FALSE(one.Several());
}

struct BadList {
    const char* Name;
    const char* Text;
    const char* Message;
};

class NumberListErrors : public testing::TestWithParam<BadList> {};

// The whole message is compared, since it is what the user sees: the option, the offending text
// and, for a value out of bounds, the permitted range.
TEST_P(NumberListErrors, NameTheValueAndItsRange) {
    NumberList list("--baud", Ranges::BitRate);
    try {
        list.Add(GetParam().Text);
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_STREQ(error.what(), GetParam().Message);
    }
}

// A step is held to the same range as the values, which is how a step of 0 gets rejected. In
// EscapeSequence the control byte must come back as the visible characters \x1b, so that a message
// quoting the input cannot change the terminal's colours.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberListErrors,
    testing::Values(BadList{"Backwards", "9..1", "--baud: range '9..1' runs backwards"},
                    BadList{"ZeroStep", "1..9:0", "--baud step (=0) must be in 0.001..65535"},
                    BadList{"RangeEndOutside", "1..65536", "--baud (=65536) must be in 0.001..65535"},
                    BadList{"OpenRange", "1..", "--baud: range '1..' has no end"},
                    BadList{"EmptyItem", "500,,250",
                            "--baud: '' is not a number with at most three decimals"},
                    BadList{"TooManyDecimals", "83.3333",
                            "--baud: '83.3333' is not a number with at most three decimals"},
                    BadList{"EscapeSequence", "500\x1b[31mRED",
                            "--baud: '500\\x1b[31mRED' is not a number with at most three decimals"}),
    CaseName());

TEST(NumberRanges, TheManualPageStatesEveryRangeTheToolChecks) {
    std::stringstream page(FileText(AT91CANBR_MANUAL_PAGE));
    ASSERT_FALSE(page.str().empty());
    for (const NumberRange* range : AllRanges()) {
        std::string text = RangeText(*range);
        // The tool writes a range with "..", the manual with " to ". RangeText must contain the
        // dots: without them find gives npos and replace throws.
        text.replace(text.find(".."), 2, " to ");
        EXPECT_NE(page.str().find(text), std::string::npos) << range->TypeName << " " << text;
    }
}

using RuleRow = std::tuple<std::string, std::string, std::string>; // id, severity, summary

// The rules in the order of the enumeration, as the tool has them. Both documents are compared
// with this list, so a new rule that judges a word alone fails the tests until it is described in
// each.
std::vector<RuleRow> CodeRules() {
    std::vector<RuleRow> rows;
    for (std::size_t i = 0; i < RuleCount; ++i) {
        if (!JudgesAWordAlone(static_cast<Rule>(i)))
            continue; // the bus's findings of other controllers, which the bus section lists
        const RuleInfo info = InfoOf(static_cast<Rule>(i));
        rows.emplace_back(info.Id, SeverityName(info.Level), info.Summary);
    }
    return rows;
}

// Words with single spaces between them; troff's "\-" as the "-" it prints.
std::string Flowing(const std::string& text) {
    std::string flowing;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops only the backslash; the next turn of the loop copies the "-". A backslash before
        // another character is kept.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-')
            continue;
        const bool space = text[i] == ' ' || text[i] == '\n';
        if (!space)
            flowing += text[i];
        else if (!flowing.empty() && flowing.back() != ' ')
            flowing += ' ';
    }
    return flowing;
}

// The order is one sentence in the code but may be broken over lines in the documents, so their
// text is joined with single spaces before the search.
TEST(RankingText, TheReadmeAndTheManualPageStateRecommendsOrderAsTheSearchHasIt) {
    const std::string order = RankingText();
    EXPECT_NE(Flowing(FileText(AT91_README)).find(order), std::string::npos) << order;
    EXPECT_NE(Flowing(FileText(AT91CANBR_MANUAL_PAGE)).find(order), std::string::npos) << order;
}

// Its CHECKS table, a row "id<TAB>severity<TAB>T{", the summary on the next line, then "T}".
TEST(RuleTable, TheManualPageListsEveryRuleInOrderAsTheToolDoes) {
    const std::vector<std::string> lines = Lines(FileText(AT91CANBR_MANUAL_PAGE));
    std::vector<RuleRow> rows;
    bool inChecks = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == ".SH CHECKS")
            inChecks = true;
        else if (inChecks && lines[i] == ".TE")
            break;
        // A row is recognised by its tab. The last line of the file is left out because the
        // summary is read from the line after the row.
        const std::size_t tab = lines[i].find('\t');
        if (!inChecks || tab == std::string::npos || i + 1 == lines.size())
            continue;
        const std::size_t secondTab = lines[i].find('\t', tab + 1);
        std::string summary = lines[i + 1];
        for (std::size_t at; (at = summary.find("\\-")) != std::string::npos;)
            summary.erase(at, 1);
        // The severity is what stands between the two tabs; the "T{" after the second one is
        // dropped.
        rows.emplace_back(lines[i].substr(0, tab), lines[i].substr(tab + 1, secondTab - tab - 1), summary);
    }
    EXPECT_EQ(rows, CodeRules());
}

// Its table of checks: rows "| `id`, `id` | severity | ... |", every rule in one of them.
TEST(RuleTable, TheReadmeNamesEveryRuleWithItsSeverity) {
    std::set<std::pair<std::string, std::string>> named; // a rule may hold its id at two severities
    bool inTable = false;
    for (const std::string& line : Lines(FileText(AT91_README))) {
        if (line == "| id | severity | rule |")
            inTable = true;
        else if (inTable && line.rfind('|', 0) != 0)
            break;
        if (!inTable || line.rfind("| `", 0) != 0)
            continue;
        // The search starts at 2 to pass the leading "| ", so that the first " | " found is the
        // one that ends the ids.
        const std::size_t idsEnd = line.find(" | ", 2);
        const std::size_t levelEnd = line.find(" | ", idsEnd + 3);
        const std::string level = line.substr(idsEnd + 3, levelEnd - idsEnd - 3);
        const std::string ids = line.substr(2, idsEnd - 2);
        // Steps from one opening backquote to the next by way of the closing one: in "`a`, `b`"
        // the openings are at 0 and 5, with the closing one at 2 between them.
        for (std::size_t at = ids.find('`'); at != std::string::npos;
             at = ids.find('`', ids.find('`', at + 1) + 1))
            named.emplace(ids.substr(at + 1, ids.find('`', at + 1) - at - 1), level);
    }
    std::set<std::pair<std::string, std::string>> expected;
    for (const auto& [id, level, summary] : CodeRules())
        expected.emplace(id, level);
    // Compared as sets, so the README may group and order its rows freely, but an id missing,
    // unknown or at the wrong severity still fails.
    EXPECT_EQ(named, expected);
}

// The manual's OPTIONS section as man writes it: its entries' option names, "\-" read as "-".
std::set<std::string> ManualOptions() {
    std::set<std::string> options;
    bool inOptions = false;
    for (std::string line : Lines(FileText(AT91CANBR_MANUAL_PAGE))) {
        // Each section heading sets this anew, so the collecting ends by itself at the heading
        // after OPTIONS.
        if (line.rfind(".SH ", 0) == 0)
            inOptions = line == ".SH OPTIONS";
        // Has to come before the search for " --", because the page may write the dashes as
        // "\-\-".
        for (std::size_t at; (at = line.find("\\-")) != std::string::npos;)
            line.erase(at, 1);
        if (!inOptions || line.rfind(".B", 0) != 0 || line.find(" --") == std::string::npos)
            continue;
        const std::size_t start = line.find(" --") + 1;
        // The name ends at a space or a quote, so ".B --dist N" gives "--dist". Without either,
        // the count is larger than the rest of the line and substr takes all of it.
        options.insert(line.substr(start, line.find_first_of(" \"", start) - start));
    }
    return options;
}

// Every option the tool takes has its entry in the manual, and every entry is an option.
TEST(ManualPage, ListsEveryOptionOfEverySubcommand) {
    std::set<std::string> defined = {"--version"};
    for (const Subcommand* command : AllSubcommands()) {
        std::ostringstream out, err;
        Invocation run({out, err});
        CLI::App self;
        // Only defines the options on a fresh App; nothing is parsed or run. The streams are there
        // because an Invocation needs them.
        command->SetUp(self, run);
        for (const CLI::Option* option : self.get_options())
            for (const std::string& name : option->get_lnames())
                defined.insert("--" + name);
    }
    EXPECT_EQ(ManualOptions(), defined);
}

// The --format entry names each subcommand's formats, as the subcommand writes them.
TEST(ManualPage, NamesTheFormatsOfEachSubcommand) {
    const std::string page = FileText(AT91CANBR_MANUAL_PAGE);
    for (const Subcommand* command : AllSubcommands()) {
        std::string formats = std::string(command->Name) + ":";
        for (const OutputFormat format : command->Formats)
            formats += (formats.back() == ':' ? " " : ", ") + OutputFormatName(format);
        // The list must start a line and end in ";" or ".". Without the end mark, a manual entry
        // naming further formats after the right ones would pass as well.
        EXPECT_TRUE(page.find("\n" + formats + ";") != std::string::npos ||
                    page.find("\n" + formats + ".") != std::string::npos)
            << formats;
    }
}

// The result is scaled by the decimals the range allows: 87.5 with one decimal becomes 875, and
// 83.3 with three becomes 83300. Hexadecimal is scaled too, so $1F4, which is 500, gives 500000. A
// point needs digits on both sides.
TEST(ParseDecimal, AtMostTheDecimalsOfTheRange) {
    EXPECT_EQ(ParseDecimal("--sample-point", "87.5", Ranges::SamplePoint), 875U);
    EXPECT_EQ(ParseDecimal("--sample-point", "80", Ranges::SamplePoint), 800U);
    EXPECT_THROW(ParseDecimal("--sample-point", "87.55", Ranges::SamplePoint), UsageError);
    EXPECT_THROW(ParseDecimal("--sample-point", ".5", Ranges::SamplePoint), UsageError);
    EXPECT_THROW(ParseDecimal("--sample-point", "87.", Ranges::SamplePoint), UsageError);
    EXPECT_EQ(ParseDecimal("--baud", "83.333", Ranges::BitRate), 83333U);
    EXPECT_EQ(ParseDecimal("--baud", "83.3", Ranges::BitRate), 83300U);
    EXPECT_EQ(ParseDecimal("--baud", "$1F4", Ranges::BitRate), 500000U); // hexadecimal without a point
    try {
        ParseDecimal("--sample-point", "99", Ranges::SamplePoint);
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        // The value is quoted as typed, but the limits are shown with the range's own number of
        // decimals.
        EXPECT_STREQ(error.what(), "--sample-point (=99) must be in 50.0..95.0");
    }
    try {
        ParseDecimal("--baud", "83.3333", Ranges::BitRate);
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_STREQ(error.what(), "--baud: '83.3333' is not a number with at most three decimals");
    }
}

} // namespace
