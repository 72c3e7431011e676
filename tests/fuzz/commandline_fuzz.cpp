// Argument vectors through the whole command-line tool, in process: options, subcommands, lists,
// ranges, words and formats. Every run must end with a documented status and output that is
// well formed for its format.
#include "cli/numberlist.h"
#include "cli/tool.h"
#include "tests/textlines.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// An output that fails once it holds `Limit` bytes, as a full disk would: it keeps a sweep over
// a huge range short, and it is the tool's write-failure path.
class BoundedBuffer : public std::streambuf {
  public:
    static constexpr std::size_t Limit = 1 << 16;
    std::string Text;

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()) || Text.size() >= Limit)
            return traits_type::eof();
        Text += traits_type::to_char_type(c);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const auto room = static_cast<std::streamsize>(Limit - Text.size());
        const std::streamsize taken = std::min(n, room);
        Text.append(s, static_cast<std::size_t>(taken));
        return taken;
    }
};

// The format the tool was asked for, read as CLI11 reads it: the last --format wins.
std::string FormatAskedFor(const std::vector<std::string>& arguments) {
    std::string format = "text";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--json")
            return "json";
        if (arguments[i] == "--format" && i + 1 < arguments.size())
            format = arguments[i + 1];
        else if (arguments[i].rfind("--format=", 0) == 0)
            format = arguments[i].substr(9);
    }
    return format;
}

// What the named format promises of every line; no format has a control character but the
// newline. (An SVG picture is checked by a real XML parser in the test suite.)
void RequireWellFormed(const std::vector<std::string>& arguments, const std::string& out) {
    for (const char c : out)
        Require(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
    // Help and version, however asked for ("-he" is -h and -e), are text in any format.
    if (out.find("\nUsage: at91canbr") != std::string::npos || out.rfind("at91canbr ", 0) == 0)
        return;
    const std::string format = FormatAskedFor(arguments);
    for (const std::string& line : Lines(out)) {
        if (format == "json")
            Require(nlohmann::json::accept(line));
        else if (format == "c")
            Require(line.rfind("#define ", 0) == 0 || line.rfind("/* ", 0) == 0);
        else if (format == "ip")
            Require(line.empty() || line.rfind("# ", 0) == 0 || line.rfind("ip link set ", 0) == 0);
        else if (format == "networkd")
            Require(line.empty() || line.rfind("# ", 0) == 0 || line == "[Match]" || line == "[CAN]" ||
                    line.find('=') != std::string::npos);
    }
}

// How many combinations the lists of the arguments hold, as far as they read; what does not read
// is the tool's to refuse.
std::uint64_t Combinations(const std::vector<std::string>& arguments) {
    const std::pair<const char*, const NumberRange*> lists[] = {
        {"--mck", &Ranges::Clock}, {"--baud", &Ranges::BitRate}, {"--dist", &Ranges::Length}};
    std::uint64_t product = 1;
    for (std::size_t i = 0; i < arguments.size(); ++i)
        for (const auto& [name, range] : lists) {
            const std::string option(name);
            std::string value;
            if (arguments[i] == option && i + 1 < arguments.size())
                value = arguments[i + 1];
            else if (arguments[i].rfind(option + "=", 0) == 0)
                value = arguments[i].substr(option.size() + 1);
            else
                continue;
            NumberList list(option, *range);
            try {
                list.Add(value);
            } catch (const UsageError&) {
                continue;
            }
            // Held below 2^40, so that many repeated lists cannot wrap it round.
            product = std::min<std::uint64_t>(product * std::min<std::uint64_t>(list.Count(), 1U << 20),
                                              1ULL << 40);
        }
    return product;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input is the argument vector, NUL-separated.
    std::vector<std::string> arguments{"at91canbr"};
    std::string current;
    for (std::size_t i = 0; i < size && arguments.size() < 24; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty())
        arguments.push_back(current);
    // Pictures written to a folder the fuzzer names could land anywhere on this machine, and
    // --from-ip reads files or waits on standard input; its reader has a fuzz target of its own.
    for (const std::string& argument : arguments)
        if (argument.rfind("--output", 0) == 0 || argument.rfind("--from-ip", 0) == 0)
            return 0;
    // An input may ask for ranges of thousands of combinations, each a whole search; a few are
    // enough to reach every path, and the run then explores far more shapes of arguments.
    if (Combinations(arguments) > 16)
        return 0;
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    BoundedBuffer outBuffer, errBuffer;
    std::ostream out(&outBuffer), err(&errBuffer);
    const int status = RunTool(static_cast<int>(arguments.size()), argv.data(), {out, err});
    Require(status >= 0 && status <= 3);
    // A usage error names itself on stderr and writes nothing else.
    if (status == 2)
        Require(outBuffer.Text.empty() && errBuffer.Text.rfind("at91canbr: ", 0) == 0);
    if (status == 3)
        Require(errBuffer.Text.find("at91canbr: cannot write output: ") != std::string::npos);
    else
        RequireWellFormed(std::vector<std::string>(arguments.begin() + 1, arguments.end()), outBuffer.Text);
    return 0;
}
