// Every example of README.md that shows an at91canbr command with its output is run as a reader
// would run it, from the project's root with the built tool first on PATH, and must print what the
// README shows, stdout and stderr as one stream, byte for byte.
#include "tests/runprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

} // namespace
