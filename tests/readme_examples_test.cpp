// Every example of README.md that shows an at91canbr command with its output is run as a reader
// would run it, from the project's root with the built tool first on PATH, and must print what the
// README shows, stdout and stderr as one stream, byte for byte; and each picture it shows from
// docs/ is the one the tool draws now.
#include "tests/runprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Example {
    std::string Command;  // after "$ "
    std::string Expected; // the lines under it, each with its newline
};

struct ExampleBlock {
    std::string Name; // "Line72": where its block starts
    std::vector<Example> Examples;
};

// The fenced blocks of README.md with the commands in them that show their output; a command
// followed by another command or by the end of its block shows none, and is not run.
std::vector<ExampleBlock> ReadmeExamples() {
    std::ifstream readme(std::string(AT91_SOURCE_DIR) + "/README.md");
    std::vector<ExampleBlock> blocks;
    std::string line;
    bool inBlock = false;
    ExampleBlock block;
    std::optional<Example> open;
    auto closeExample = [&] {
        if (open && !open->Expected.empty() && open->Command.find("at91canbr") != std::string::npos)
            block.Examples.push_back(*open);
        open.reset();
    };
    for (int number = 1; std::getline(readme, line); ++number) {
        if (line.starts_with("```")) {
            if (inBlock) {
                closeExample();
                if (!block.Examples.empty())
                    blocks.push_back(block);
            }
            block = {"Line" + std::to_string(number), {}};
            inBlock = !inBlock;
        } else if (inBlock && line.starts_with("$ ")) {
            closeExample();
            open = Example{line.substr(2), ""};
        } else if (inBlock && open) {
            open->Expected += line + '\n';
        }
    }
    return blocks;
}

// Named in a failure by where it stands; each command is named in its own trace.
void PrintTo(const ExampleBlock& block, std::ostream* out) { *out << "README.md's block at " << block.Name; }

class ReadmeExample : public testing::TestWithParam<ExampleBlock> {};

TEST_P(ReadmeExample, PrintsWhatTheReadmeShows) {
    const std::string tools = std::filesystem::path(AT91CANBR_PATH).parent_path().string();
    ProcessOptions fromRoot;
    fromRoot.WorkingDirectory = AT91_SOURCE_DIR;
    for (const Example& example : GetParam().Examples) {
        SCOPED_TRACE(example.Command);
        const ProcessResult result = RunProcess(
            "/bin/bash", {"-c", "PATH='" + tools + "':\"$PATH\"; exec 2>&1; " + example.Command}, fromRoot);
        EXPECT_EQ(result.Out, example.Expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeExample, testing::ValuesIn(ReadmeExamples()),
                         [](const testing::TestParamInfo<ExampleBlock>& row) { return row.param.Name; });

// The pictures the README shows from docs/ are what the tool draws for them now.
struct DocsPicture {
    const char* Name;
    const char* File;
    std::vector<std::string> Arguments;
};

class DocsPictures : public testing::TestWithParam<DocsPicture> {};

TEST_P(DocsPictures, AreWhatTheToolDrawsNow) {
    ProcessOptions fromRoot;
    fromRoot.WorkingDirectory = AT91_SOURCE_DIR;
    const ProcessResult drawn = RunProcess(AT91CANBR_PATH, GetParam().Arguments, fromRoot);
    std::ifstream file(std::string(AT91_SOURCE_DIR) + "/" + GetParam().File);
    const std::string kept((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(kept.empty()) << GetParam().File;
    EXPECT_TRUE(drawn.Out == kept) << GetParam().File
                                   << " is not what the tool draws: write it again with at91canbr "
                                   << testing::PrintToString(GetParam().Arguments);
}

INSTANTIATE_TEST_SUITE_P(
    Readme, DocsPictures,
    testing::Values(
        DocsPicture{"Recommend",
                    "docs/recommend.svg",
                    {"recommend", "--mck", "48000000", "--baud", "500", "--dist", "20", "--format", "svg"}},
        DocsPicture{"Curves",
                    "docs/curves.svg",
                    {"recommend", "--mck", "48000000", "--baud", "500", "--dist", "20", "--format", "svg",
                     "--curves"}},
        DocsPicture{"Bus", "docs/bus.svg", {"network", "docs/bus.toml", "--format", "svg"}},
        DocsPicture{"MixedBus", "docs/mixed-bus.svg", {"network", "docs/mixed-bus.toml", "--format", "svg"}},
        DocsPicture{"MixedBusCurves",
                    "docs/mixed-bus-curves.svg",
                    {"network", "docs/mixed-bus.toml", "--format", "svg", "--curves"}},
        DocsPicture{
            "WorstSample", "docs/worst-sample.svg", {"simulate", "docs/bus.toml", "--format", "svg"}}),
    [](const testing::TestParamInfo<DocsPicture>& row) { return std::string(row.param.Name); });

} // namespace
