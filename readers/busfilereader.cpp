/*
 * Turns the TOML text of a bus description into a BusDescription, or throws an InputError with the
 * position of what it refuses. ReadBusDescription drops a byte-order mark, refuses bytes beyond
 * ASCII, parses, and hands the root table to Reader::Bus, which reads the bus's own keys and then
 * calls Node for each node table. Node settles which kind a node is before it reads its timing,
 * because the kind decides which keys may stand there and whether Segments or Named decodes them.
 * Refuse does not return, so the code after a check relies on what was checked.
 */
#include "readers/busfilereader.h"

#include "calc/controllers.h"
#include "readers/inputerror.h"
#include "readers/wholefile.h"
#include "text/interfacename.h"
#include "text/nearestword.h"
#include "text/quotedtext.h"
#include "text/report.h"
#include "text/wordnotation.h"
#include "timing/bittimingproperties.h"

// Both macros must stand before the include, since toml++ reads them there. With exceptions on,
// toml::parse returns a plain table and throws toml::parse_error, which ReadBusDescription
// catches.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 1
#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

// The keys every node takes, and each kind's own.
constexpr std::array<std::string_view, 4> CommonKeys = {"name", "osc_ppm", "loop_delay_ns", "interface"};

// Keys holds what a kind takes beyond CommonKeys. One key may stand under several kinds, as
// clock_hz does, and OnlyKindKeys words its message accordingly.
struct NodeKind {
    Controller Kind;
    const char* Description; // where its keys belong, for the messages
    std::vector<std::string_view> Keys;
};

// The order matters: KindOf returns entries 0 and 1 by index and searches from entry 2 on by
// controller name. A further named controller belongs after the first two, and KindOf's message
// lists the names by hand.
const std::array<NodeKind, 5> NodeKinds = {{
    {Controller::At91, "an AT91 node", {"mck_hz", "can_br", "controller"}},
    {Controller::Fixed,
     "a node given in quanta",
     {"quanta", "prop", "phase1", "tseg1", "phase2", "sjw", "rate_error_ppm"}},
    {Controller::Sja1000, "an sja1000 node", {"controller", "clock_hz", "btr0", "btr1"}},
    {Controller::BxCan, "a bxcan node", {"controller", "clock_hz", "btr"}},
    {Controller::MCan, "an mcan node", {"controller", "clock_hz", "nbtp"}},
}};

// Keeps nothing but the file's name, so one Reader can read any number of tables. The `in` that
// its methods take is a prefix for messages, such as "node 'a': ", and is empty for the bus's own
// keys.
class Reader {
  public:
    explicit Reader(std::string name) : Name(std::move(name)) {}

    // Being noreturn, it lets callers use a pointer or an optional right after the check that
    // refuses it, without an else.
    [[noreturn]] void Refuse(const toml::source_region& where, const std::string& what) const {
        throw InputError(Name, where.begin.line, where.begin.column, what);
    }

    // Only the keys the format knows.
    void OnlyKeys(const toml::table& table, const std::vector<std::string>& known,
                  const std::string& in) const {
        // toml++ keeps a table sorted by key, so of two unknown keys the alphabetically first is
        // reported, not the one higher up in the file.
        for (const auto& [key, value] : table)
            if (std::find(known.begin(), known.end(), key.str()) == known.end())
                RefuseUnknown(key, known, in);
    }

    // An unknown key at its own line and column, with the known key it may have been meant for.
    [[noreturn]] void RefuseUnknown(const toml::key& key, const std::vector<std::string>& known,
                                    const std::string& in) const {
        const std::optional<std::string> meant = NearestWord(key.str(), known);
        Refuse(key.source(), in + "unknown key '" + QuotedText(std::string(key.str())) + "'" +
                                 (meant ? "; did you mean " + *meant + "?" : ""));
    }

    // Every key a node may take, of any kind.
    static std::vector<std::string> NodeKeys() {
        // Keys shared by several kinds are added once, so the list that NearestWord searches holds
        // no duplicates.
        std::vector<std::string> keys(CommonKeys.begin(), CommonKeys.end());
        for (const NodeKind& kind : NodeKinds)
            for (const std::string_view key : kind.Keys)
                if (std::find(keys.begin(), keys.end(), key) == keys.end())
                    keys.emplace_back(key);
        return keys;
    }

    // An empty result means that the key is absent and nothing else: a wrong type or a value
    // outside min..max, both inclusive, is refused. A caller's value_or therefore cannot hide a
    // bad value behind a default.
    std::optional<std::int64_t> Integer(const toml::table& table, std::string_view key, std::int64_t min,
                                        std::int64_t max, const std::string& in) const {
        const toml::node* node = table.get(key);
        if (node == nullptr)
            return std::nullopt;
        // as_integer does not convert: 500000.0 is a float in TOML, gives null here and is
        // refused.
        const toml::value<std::int64_t>* value = node->as_integer();
        if (value == nullptr)
            Refuse(node->source(), in + std::string(key) + " must be an integer");
        if (value->get() < min || value->get() > max)
            Refuse(node->source(), in + std::string(key) + " (=" + std::to_string(value->get()) +
                                       ") must be in " + std::to_string(min) + ".." + std::to_string(max));
        return value->get();
    }

    // A missing key has no position of its own, so the message points at the table that lacks it.
    std::int64_t Required(const toml::table& table, std::string_view key, std::int64_t min, std::int64_t max,
                          const std::string& in) const {
        const std::optional<std::int64_t> value = Integer(table, key, min, max, in);
        if (!value)
            Refuse(table.source(), in + "missing " + std::string(key));
        return *value;
    }

    // The Linux interface a node's timing is set on, which goes into a command line; empty where
    // the file names none.
    std::string Interface(const toml::table& table, const std::string& in) const {
        const toml::node* node = table.get("interface");
        if (node == nullptr)
            return {};
        // The type test must come first, since as_string() gives null for a value that is not a
        // string.
        if (!node->is_string() || !IsSafeInterfaceName(node->as_string()->get()))
            Refuse(node->source(), in + "interface must be " + std::string(InterfaceNameRule));
        return node->as_string()->get();
    }

    // A key that another kind of node takes is named with where it belongs; any other is unknown.
    void OnlyKindKeys(const toml::table& table, const NodeKind& kind, const std::string& in) const {
        for (const auto& [key, value] : table) {
            const std::string_view name = key.str();
            if (std::find(CommonKeys.begin(), CommonKeys.end(), name) != CommonKeys.end() ||
                std::find(kind.Keys.begin(), kind.Keys.end(), name) != kind.Keys.end())
                continue;
            // Tells whether a kind lists the current key among its own. It is used twice, to find
            // the first owner and then to count the owners.
            const auto owns = [&](const NodeKind& other) {
                return std::find(other.Keys.begin(), other.Keys.end(), name) != other.Keys.end();
            };
            const auto owner = std::find_if(NodeKinds.begin(), NodeKinds.end(), owns);
            if (owner == NodeKinds.end())
                RefuseUnknown(key, NodeKeys(), in);
            // In a node given in quanta, clock_hz has three owners, so naming the first alone
            // would mislead and the general wording is used. btr0 has one owner, and the message
            // says "an sja1000 node".
            const bool shared = std::count_if(NodeKinds.begin(), NodeKinds.end(), owns) > 1;
            Refuse(key.source(),
                   in + std::string(name) + " belongs to " +
                       (shared ? "a node of a named controller" : owner->Description) +
                       (name == "rate_error_ppm" ? "; a register's clock_hz sets the bit-rate error" : ""));
        }
    }

    std::uint32_t Register(const toml::table& table, std::string_view key, std::uint32_t max,
                           const std::string& in) const {
        // The cast loses nothing, because Required has already held the value to 0..max and max is
        // itself 32 bits wide.
        return static_cast<std::uint32_t>(Required(table, key, 0, max, in));
    }

    // A node given in quanta: prop and phase1, or one tseg1 in their place.
    BitRecord Segments(const toml::table& table, const std::string& in) const {
        const auto quanta = static_cast<unsigned>(Required(table, "quanta", 4, 160, in));
        // Stays empty when the file gives tseg1, since the split is then unknown. BitInQuanta
        // receives it that way, and the message below picks its wording by it.
        std::optional<unsigned> prop;
        unsigned tseg1 = 0;
        if (table.contains("tseg1")) {
            // Either of the two beside tseg1 is refused, even if the sum would agree, and the
            // message points at the key that is too many.
            for (const char* key : {"prop", "phase1"})
                if (table.contains(key))
                    Refuse(table.get(key)->source(), in + "tseg1 takes the place of prop and phase1");
            // The range 2..128 is what prop and phase1, each 1..64, can add up to, so both ways of
            // writing a node reach the same totals.
            tseg1 = static_cast<unsigned>(Required(table, "tseg1", 2, 128, in));
        } else {
            prop = static_cast<unsigned>(Required(table, "prop", 1, 64, in));
            tseg1 = *prop + static_cast<unsigned>(Required(table, "phase1", 1, 64, in));
        }
        const BitRecord f = BitInQuanta(
            prop, tseg1, static_cast<unsigned>(Required(table, "phase2", 1, 64, in)),
            static_cast<unsigned>(Required(table, "sjw", 1, 64, in)),
            static_cast<std::int32_t>(Integer(table, "rate_error_ppm", -100000, 100000, in).value_or(0)));
        // quanta repeats what the segments say and serves as a check on them. With prop 7, phase1
        // 4 and phase2 4 it must be 1 + 7 + 4 + 4 = 16; a file that says 15 is refused.
        if (quanta != QuantaOf(f))
            Refuse(table.get("quanta")->source(), in + "quanta (=" + std::to_string(quanta) +
                                                      ") must be 1 + " + (prop ? "prop + phase1" : "tseg1") +
                                                      " + phase2 = " + std::to_string(QuantaOf(f)));
        return f;
    }

    // "nbtp (=0x02040C81)": a register word as a message quotes it.
    static std::string WordText(const RegisterWord& word, std::uint32_t value) {
        return std::string(word.Name) + " (=" + HexText(value, word.HexDigits) + ")";
    }

    // A node of a named controller: its register words, each a key of the same name, decoded at
    // the clock that register counts; the words as given go to `registers`. Without any of its
    // words, the register is the tool's to choose at that clock.
    void Named(const toml::table& table, const ControllerDescriptor& controller, BusNode& node,
               const std::string& in) const {
        // The upper bound is the largest 32-bit value, so the cast keeps the clock whole.
        const auto clock = static_cast<std::uint32_t>(Required(table, "clock_hz", 1, 4294967295LL, in));
        // Words has WordCount entries in use, so the search stops there. If one word of several is
        // given, btr0 without btr1 for instance, the node is not free: the loop below refuses the
        // missing one.
        if (std::none_of(controller.Words.begin(), controller.Words.begin() + controller.WordCount,
                         [&](const RegisterWord& word) { return table.contains(word.Name); })) {
            // The node keeps a pointer to the descriptor, which must therefore outlive it.
            // Registers and Fixed are left untouched on this path.
            node.Free = FreeRegister{&controller, clock};
            return;
        }
        RegisterWords words{};
        for (std::size_t w = 0; w < controller.WordCount; ++w) {
            const RegisterWord& word = controller.Words[w];
            // A word of 2 hexadecimal digits gives (1 << 8) - 1 = 255. Eight digits need their own
            // case, because shifting a 32-bit value by 32 is undefined.
            const std::uint32_t max = word.HexDigits >= 8 ? 0xFFFFFFFF : (1U << (4 * word.HexDigits)) - 1;
            words[w] = Register(table, word.Name, max, in);
            // The message names a bit by number when the mask has a single bit: a mask of 0x80
            // would read "sets bit 7". For a wider mask it shows the offending bits, not the whole
            // mask.
            if (const std::uint32_t unused = words[w] & word.UnusedBits; unused != 0)
                Refuse(table.get(word.Name)->source(),
                       in + WordText(word, words[w]) +
                           (std::has_single_bit(word.UnusedBits)
                                ? " sets bit " + std::to_string(std::countr_zero(word.UnusedBits)) +
                                      ", which no field uses"
                                : " sets bits no field uses: " + HexText(unused, word.HexDigits)));
        }
        // Runs after the loop because CountOf takes the complete set of words. The limits are
        // counts of quanta while the message speaks of field values, hence the subtraction: a
        // Limit.Min of 2 with an Offset of 1 is shown as 1. The descriptor must have a Tseg1, as
        // it is dereferenced unchecked.
        if (const TimingField& tseg1 = *controller.Tseg1; tseg1.CountOf(words) < tseg1.Limit.Min)
            Refuse(table.get(controller.Words[tseg1.Word].Name)->source(),
                   in + WordText(controller.Words[tseg1.Word], words[tseg1.Word]) + " has " + tseg1.Name +
                       " " + std::to_string(tseg1.Bits.Get(words[tseg1.Word])) + "; " + controller.Title +
                       " takes " + std::to_string(tseg1.Limit.Min - tseg1.Offset) + " to " +
                       std::to_string(tseg1.Limit.Max - tseg1.Offset));
        // The words are kept as given beside the timing decoded from them at this clock.
        node.Registers = RegisterValues(controller, words);
        node.Fixed = BitOfRegister(controller, words, clock);
    }

    // `names` gathers the names of the nodes read so far; Bus passes the same set for every node
    // of a file.
    BusNode Node(const toml::table& table, std::set<std::string>& names) const {
        BusNode node;
        // The name is read first because every later message about the node quotes it through
        // `in`.
        const toml::node* name = table.get("name");
        if (name == nullptr || !name->is_string())
            Refuse(table.source(), "a node needs a name, a string");
        node.Name = name->as_string()->get();
        // A name goes into shell lines, C, XML and terminals: it is text a person reads, or refused.
        if (node.Name.empty())
            Refuse(name->source(), "a node's name may not be empty");
        if (!PrintableText(node.Name))
            Refuse(name->source(),
                   "node name '" + QuotedText(node.Name) +
                       "' holds a control character; a name may hold printable characters only");
        // insert reports false in `second` when the name is already there. The comparison is
        // exact, so 'ECU' and 'ecu' are two nodes.
        if (!names.insert(node.Name).second)
            Refuse(name->source(), "two nodes are named '" + QuotedText(node.Name) + "'");
        const std::string in = "node '" + QuotedText(node.Name) + "': ";
        // controller = "at91" names what mck_hz says already, as --controller at91 does.
        const bool at91Named = NamesAt91(table);
        // Adds up truth values, one for each way of stating a kind. mck_hz together with
        // controller = "at91" counts once; mck_hz together with controller = "sja1000" gives 2 and
        // is refused below.
        const int kinds = (table.contains("mck_hz") || at91Named) + table.contains("quanta") +
                          (table.contains("controller") && !at91Named);
        // OnlyKeys returns if all the keys are known, as in a node with just a name and can_br;
        // the next check then refuses the node.
        if (kinds == 0) // its kind key may be mistyped: the first key no node takes is named where it stands
            OnlyKeys(table, NodeKeys(), in);
        if (kinds != 1)
            Refuse(table.source(), in +
                                       "a node is an AT91 node, with mck_hz; one of a named controller, with "
                                       "controller and clock_hz, and its register unless the tool chooses "
                                       "it; or one given in quanta, with quanta, prop and phase1 or tseg1, "
                                       "phase2 and sjw");
        // Needs kinds == 1 from above: KindOf uses the controller entry without a null check once
        // mck_hz and quanta are ruled out.
        const NodeKind& kind = KindOf(table, in);
        // Comes before any value is read, so that a key of another kind is reported as misplaced
        // rather than as a missing key of this one.
        OnlyKindKeys(table, kind, in);
        // Without osc_ppm the node keeps the value BusNode starts with, whereas an absent
        // loop_delay_ns is set to DefaultNodeDelayNs below.
        if (const std::optional<std::int64_t> ppm = Integer(table, "osc_ppm", 0, 100000, in))
            node.OscillatorPpm = static_cast<std::uint32_t>(*ppm);
        node.LoopDelayNs = static_cast<std::uint32_t>(
            Integer(table, "loop_delay_ns", 0, 10000, in).value_or(DefaultNodeDelayNs));
        node.Interface = Interface(table, in);
        if (kind.Kind == Controller::At91) {
            // mck_hz is required even where controller = "at91" alone settled the kind. Word is
            // set only if the file gives can_br.
            node.Mck = static_cast<std::uint32_t>(Required(table, "mck_hz", 1, 4294967295LL, in));
            if (const std::optional<std::int64_t> word = Integer(table, "can_br", 0, 4294967295LL, in))
                node.Word = static_cast<std::uint32_t>(*word);
        } else if (kind.Kind == Controller::Fixed) {
            node.Fixed = Segments(table, in);
        } else {
            // The three kinds left here must each have a descriptor, since the pointer is
            // dereferenced unchecked.
            Named(table, *DescriptorOf(kind.Kind), node, in);
        }
        return node;
    }

    // A controller that is not a string gives false here rather than an error; KindOf refuses it
    // later, at its own position.
    static bool NamesAt91(const toml::table& table) {
        const toml::node* controller = table.get("controller");
        return controller && controller->is_string() &&
               controller->as_string()->get() == ControllerName(Controller::At91);
    }

    const NodeKind& KindOf(const toml::table& table, const std::string& in) const {
        if (table.contains("mck_hz") || NamesAt91(table))
            return NodeKinds[0];
        if (table.contains("quanta"))
            return NodeKinds[1];
        const toml::node* controller = table.get("controller");
        // Starting past the first two entries keeps the name of Controller::Fixed from being
        // accepted as a controller.
        const auto named = std::find_if(NodeKinds.begin() + 2, NodeKinds.end(), [&](const NodeKind& kind) {
            return controller->is_string() && controller->as_string()->get() == ControllerName(kind.Kind);
        });
        if (named == NodeKinds.end())
            Refuse(controller->source(),
                   in + "controller must be \"at91\", \"sja1000\", \"bxcan\" or \"mcan\"");
        return *named;
    }

    // Reads the bus's own values before its nodes, so an error in the bit rate is reported ahead
    // of one in a node, wherever the two stand in the file.
    BusDescription Bus(const toml::table& root) const {
        OnlyKeys(root, {"bitrate_bps", "length_m", "cable_delay_ns_per_m", "node"}, "");
        BusDescription bus;
        bus.BitRate = static_cast<std::uint32_t>(Required(root, "bitrate_bps", 1, 65535000, ""));
        bus.LengthM = static_cast<std::uint16_t>(Required(root, "length_m", 0, 65535, ""));
        bus.CableDelayTenthsNsPerM = DefaultCableDelayTenthsNsPerM;
        if (const toml::node* cable = root.get("cable_delay_ns_per_m")) {
            // value<double>() also takes an integer, so both 5 and 5.0 are accepted.
            const std::optional<double> value = cable->value<double>();
            // The finiteness test is needed because TOML allows nan, which would pass the
            // comparisons after it. Ten times the value must be whole: 5.5 gives 55 and is kept as
            // 55 tenths, 5.25 gives 52.5 and is refused. The tolerance is there because most
            // decimal fractions have no exact binary form.
            if (!value || !std::isfinite(*value) || *value < 0 || *value > 100 ||
                std::abs(*value * 10 - std::round(*value * 10)) > 1e-9)
                Refuse(cable->source(),
                       "cable_delay_ns_per_m must be a number of ns per metre, 0 to 100, with at "
                       "most one decimal");
            bus.CableDelayTenthsNsPerM = static_cast<std::uint32_t>(std::lround(*value * 10));
        }
        const toml::node* nodes = root.get("node");
        // A single [node] table is not an array and is refused here too. Past this check
        // as_table() is not null for any element.
        if (nodes == nullptr || !nodes->is_array_of_tables() || nodes->as_array()->empty())
            Refuse(nodes ? nodes->source() : root.source(), "a bus needs its nodes: one [[node]] table each");
        const toml::array& tables = *nodes->as_array();
        // Tested before any node is read. The element at index BusNodeLimit exists because the
        // size is larger, and it is the first node too many.
        if (tables.size() > BusNodeLimit)
            Refuse(tables[BusNodeLimit].source(),
                   "a bus of " + std::to_string(tables.size()) + " nodes; the tool takes at most " +
                       std::to_string(BusNodeLimit) + ", more than a CAN bus carries");
        std::set<std::string> names;
        for (const toml::node& node : tables)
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
    // Columns count bytes, which is the same as characters here, since everything before the
    // position returned is ASCII.
    std::size_t line = 1, column = 1;
    for (const char c : text) {
        // Where char is signed, a byte of 0x80 or more is negative and would not pass the
        // comparison without the cast.
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::pair{line, column};
        if (c == '\n')
            ++line, column = 1;
        else
            ++column;
    }
    return std::nullopt;
}

// The text of line `number` (counted from 1).
std::string_view LineOf(std::string_view text, std::size_t number) {
    // Drops one line per turn. A number past the last line leaves an empty view, and a last line
    // without a newline is returned whole, since substr accepts npos as its length.
    for (std::size_t line = 1; line < number && !text.empty(); ++line) {
        const std::size_t end = text.find('\n');
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return text.substr(0, text.find('\n'));
}

// Where TOML refuses a register key's value copied as a debugger shows it, hexadecimal digits
// without 0x, what to write instead.
std::string RegisterAdvice(std::string_view line) {
    // The '\r' is dropped at the end for files with Windows line ends. If a part holds nothing but
    // '\r', no last character is found, npos + 1 wraps to 0 and the result is empty.
    const auto trim = [](std::string_view part) {
        const std::size_t first = part.find_first_not_of(" \t");
        return first == std::string_view::npos
                   ? std::string_view{}
                   : part.substr(first, part.find_last_not_of(" \t\r") + 1 - first);
    };
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return {};
    const std::string_view key = trim(line.substr(0, equals));
    // In "btr = 001C0003 # old" the '=' is at 4 and the '#' at 15, so 10 characters are taken and
    // trimmed to 001C0003. Without a '#' the length is huge and substr cuts it to the end of the
    // line.
    const std::string_view value = trim(line.substr(equals + 1, line.find('#', equals) - equals - 1));
    // A register key is a word's name, as each controller's descriptor names its words.
    const bool registerKey = std::any_of(NodeKinds.begin(), NodeKinds.end(), [&](const NodeKind& kind) {
        // A kind without a descriptor gives null here and adds no key names.
        const ControllerDescriptor* controller = DescriptorOf(kind.Kind);
        return controller &&
               std::any_of(controller->Words.begin(), controller->Words.begin() + controller->WordCount,
                           [&](const RegisterWord& word) { return key == word.Name; });
    });
    // An empty result leaves the parser's message as it is, for the caller appends it
    // unconditionally.
    if (!registerKey || !(IsUnprefixedHexadecimal(value) || IsPaddedDecimal(value)))
        return {};
    return "; a register in hexadecimal is written with 0x before it: 0x" + std::string(value);
}

} // namespace

BusDescription ReadBusDescription(std::string_view text, const std::string& name) {
    const Reader reader(name);
    // Editors on Windows begin a UTF-8 file with a byte-order mark, which the user never sees.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());
    if (const auto where = FirstBeyondAscii(text))
        throw InputError(name, where->first, where->second,
                         "a character beyond ASCII; a bus file is ASCII, names and comments too");
    toml::table root;
    try {
        root = toml::parse(text, name);
    } catch (const toml::parse_error& error) {
        // LineOf gets the same text the parser got, without the mark, so the line number fits
        // both.
        reader.Refuse(error.source(), std::string(error.description()) +
                                          RegisterAdvice(LineOf(text, error.source().begin.line)));
    }
    return reader.Bus(root);
}

// The path serves twice: to open the file and as the name in messages.
BusDescription ReadBusFile(const std::string& path) { return ReadBusDescription(ReadWholeFile(path), path); }
