#include "readers/busfilereader.h"

#include "readers/inputerror.h"
#include "readers/wholefile.h"
#include "text/interfacename.h"
#include "text/quotedtext.h"
#include "timing/bittimingproperties.h"

#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 1
#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>

namespace {

class Reader {
  public:
    explicit Reader(std::string name) : Name(std::move(name)) {}

    [[noreturn]] void Refuse(const toml::source_region& where, const std::string& what) const {
        throw InputError(Name, where.begin.line, where.begin.column, what);
    }

    // Only the keys the format knows.
    void OnlyKeys(const toml::table& table, std::initializer_list<std::string_view> known,
                  const std::string& in) const {
        for (const auto& [key, value] : table)
            if (std::find(known.begin(), known.end(), key.str()) == known.end())
                Refuse(key.source(), in + "unknown key '" + QuotedText(std::string(key.str())) + "'");
    }

    std::optional<std::int64_t> Integer(const toml::table& table, std::string_view key, std::int64_t min,
                                        std::int64_t max, const std::string& in) const {
        const toml::node* node = table.get(key);
        if (node == nullptr)
            return std::nullopt;
        const toml::value<std::int64_t>* value = node->as_integer();
        if (value == nullptr)
            Refuse(node->source(), in + std::string(key) + " must be an integer");
        if (value->get() < min || value->get() > max)
            Refuse(node->source(), in + std::string(key) + " (=" + std::to_string(value->get()) +
                                       ") must be in " + std::to_string(min) + ".." + std::to_string(max));
        return value->get();
    }

    std::int64_t Required(const toml::table& table, std::string_view key, std::int64_t min, std::int64_t max,
                          const std::string& in) const {
        const std::optional<std::int64_t> value = Integer(table, key, min, max, in);
        if (!value)
            Refuse(table.source(), in + "missing " + std::string(key));
        return *value;
    }

    // The Linux interface an AT91 node's timing is set on, which goes into a command line.
    std::string Interface(const toml::table& table, const std::string& in) const {
        const toml::node* node = table.get("interface");
        if (node == nullptr)
            return std::string(DefaultInterface);
        if (!node->is_string() || !IsSafeInterfaceName(node->as_string()->get()))
            Refuse(node->source(), in + "interface must be " + std::string(InterfaceNameRule));
        return node->as_string()->get();
    }

    BusNode Node(const toml::table& table, std::set<std::string>& names) const {
        BusNode node;
        const toml::node* name = table.get("name");
        if (name == nullptr || !name->is_string())
            Refuse(table.source(), "a node needs a name, a string");
        node.Name = name->as_string()->get();
        if (!names.insert(node.Name).second)
            Refuse(name->source(), "two nodes are named '" + QuotedText(node.Name) + "'");
        const std::string in = "node '" + QuotedText(node.Name) + "': ";
        OnlyKeys(table,
                 {"name", "mck_hz", "can_br", "interface", "osc_ppm", "loop_delay_ns", "quanta", "prop", "phase1",
                  "phase2", "sjw", "rate_error_ppm"},
                 in);
        node.OscillatorPpm = static_cast<std::uint32_t>(Integer(table, "osc_ppm", 0, 100000, in).value_or(0));
        node.LoopDelayNs = static_cast<std::uint32_t>(
            Integer(table, "loop_delay_ns", 0, 10000, in).value_or(DefaultNodeDelayNs));
        const bool at91 = table.contains("mck_hz");
        const bool fixed = table.contains("quanta");
        if (at91 == fixed)
            Refuse(table.source(),
                   in + "a node is an AT91 node, with mck_hz, or one of another controller, with quanta, "
                        "prop, phase1, phase2 and sjw");
        if (at91) {
            node.Interface = Interface(table, in);
            for (const char* key : {"prop", "phase1", "phase2", "sjw", "rate_error_ppm"})
                if (table.contains(key))
                    Refuse(table.get(key)->source(), in + key + " belongs to a node of another controller");
            node.Mck = static_cast<std::uint32_t>(Required(table, "mck_hz", 1, 4294967295LL, in));
            if (const std::optional<std::int64_t> word = Integer(table, "can_br", 0, 4294967295LL, in))
                node.Word = static_cast<std::uint32_t>(*word);
            return node;
        }
        for (const char* key : {"can_br", "interface"})
            if (table.contains(key))
                Refuse(table.get(key)->source(), in + key + " belongs to an AT91 node");
        FixedSegments f{};
        f.Quanta = static_cast<unsigned>(Required(table, "quanta", 4, 100, in));
        f.Prop = static_cast<unsigned>(Required(table, "prop", 1, 64, in));
        f.Phase1 = static_cast<unsigned>(Required(table, "phase1", 1, 64, in));
        f.Phase2 = static_cast<unsigned>(Required(table, "phase2", 1, 64, in));
        f.Sjw = static_cast<unsigned>(Required(table, "sjw", 1, 64, in));
        f.RateErrorPpm =
            static_cast<std::int32_t>(Integer(table, "rate_error_ppm", -100000, 100000, in).value_or(0));
        if (f.Quanta != 1 + f.Prop + f.Phase1 + f.Phase2)
            Refuse(table.get("quanta")->source(), in + "quanta (=" + std::to_string(f.Quanta) +
                                                      ") must be 1 + prop + phase1 + phase2 = " +
                                                      std::to_string(1 + f.Prop + f.Phase1 + f.Phase2));
        node.Fixed = f;
        return node;
    }

    BusDescription Bus(const toml::table& root) const {
        OnlyKeys(root, {"bitrate_bps", "length_m", "cable_delay_ns_per_m", "node"}, "");
        BusDescription bus;
        bus.BitRate = static_cast<std::uint32_t>(Required(root, "bitrate_bps", 1, 65535000, ""));
        bus.LengthM = static_cast<std::uint16_t>(Required(root, "length_m", 0, 65535, ""));
        bus.CableDelayTenthsNsPerM = DefaultCableDelayTenthsNsPerM;
        if (const toml::node* cable = root.get("cable_delay_ns_per_m")) {
            const std::optional<double> value = cable->value<double>();
            if (!value || *value < 0 || *value > 100 ||
                std::abs(*value * 10 - std::round(*value * 10)) > 1e-9)
                Refuse(cable->source(),
                       "cable_delay_ns_per_m must be a number of ns per metre, 0 to 100, with at "
                       "most one decimal");
            bus.CableDelayTenthsNsPerM = static_cast<std::uint32_t>(std::lround(*value * 10));
        }
        const toml::node* nodes = root.get("node");
        if (nodes == nullptr || !nodes->is_array_of_tables() || nodes->as_array()->empty())
            Refuse(nodes ? nodes->source() : root.source(), "a bus needs its nodes: one [[node]] table each");
        std::set<std::string> names;
        for (const toml::node& node : *nodes->as_array())
            bus.Nodes.push_back(Node(*node.as_table(), names));
        return bus;
    }

  private:
    std::string Name;
};

// A bus file is ASCII. Debian's toml++ 3.3 reaches undefined behaviour classifying some characters
// beyond ASCII as whitespace, and it does so wherever it scans, a malformed value included; so no
// such character reaches it. Returns the line and column of the first.
std::optional<std::pair<std::size_t, std::size_t>> FirstBeyondAscii(std::string_view text) {
    std::size_t line = 1, column = 1;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::pair{line, column};
        if (c == '\n')
            ++line, column = 1;
        else
            ++column;
    }
    return std::nullopt;
}

} // namespace

BusDescription ReadBusDescription(std::string_view text, const std::string& name) {
    const Reader reader(name);
    if (const auto where = FirstBeyondAscii(text))
        throw InputError(name, where->first, where->second,
                         "a character beyond ASCII; a bus file is ASCII, names and comments too");
    toml::table root;
    try {
        root = toml::parse(text, name);
    } catch (const toml::parse_error& error) {
        reader.Refuse(error.source(), std::string(error.description()));
    }
    return reader.Bus(root);
}

BusDescription ReadBusFile(const std::string& path) { return ReadBusDescription(ReadWholeFile(path), path); }
