/*
 * Reads the JSON that `ip -details -json link show` prints and rebuilds the register words behind
 * the bit timing of each CAN link whose driver is known. ReadIpLinks parses the text and gives
 * each link to LinkReader::Link, which has three outcomes: it returns the link, it passes it over
 * with a reason in Skipped, or it throws an InputError because a value is missing or out of range.
 * A throw ends the reading of the whole input, a skipped link does not. If no link could be read,
 * that is an error too, made up of the reasons collected.
 */
#include "readers/iplinkreader.h"

#include "readers/inputerror.h"
#include "text/listtext.h"
#include "text/quotedtext.h"
#include "timing/kernellimits.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

using Json = nlohmann::json;

// Takes any JSON value, since ReadIpLinks also runs it over the raw array elements. An info_kind
// that is not a string compares unequal to "can" and gives false.
bool IsCanLink(const Json& link) {
    if (!link.is_object() || !link.contains("linkinfo"))
        return false;
    const Json& info = link.at("linkinfo");
    return info.is_object() && info.contains("info_kind") && info.at("info_kind") == "can";
}

// " (ether)": the link type iproute2 prints, so that a reader sees what the link is.
std::string KindOf(const Json& link) {
    // Anything without a textual link_type gives an empty string, so the caller can append the
    // result as it is.
    if (!link.is_object() || !link.contains("link_type") || !link.at("link_type").is_string())
        return "";
    return " (" + QuotedText(link.at("link_type").get<std::string>()) + ")";
}

// "at91_can, sja1000 or m_can": the drivers whose controllers the tool knows.
std::string KnownDrivers() {
    std::vector<std::string> names;
    for (const KernelBitTimingLimits* driver : AllDrivers)
        names.emplace_back(driver->Name);
    return ListText(names, "or");
}

// The links of one input; `name` is the input's, for the messages.
class LinkReader {
  public:
    explicit LinkReader(std::string name) : Name(std::move(name)) {}

    // Uses the InputError without a position: the parsed JSON values carry no line or column.
    [[noreturn]] void Refuse(const std::string& what) const { throw InputError(Name, what); }

    // The reference returned points into `object` and is valid as long as that is.
    const Json& Member(const Json& object, const char* key, const std::string& where) const {
        if (!object.is_object() || !object.contains(key))
            Refuse(where + " has no " + key);
        return object.at(key);
    }

    // A whole number in [min, max], as JSON numbers; `of` says whose limit that is.
    std::uint64_t Count(const Json& object, const char* key, std::uint64_t min, std::uint64_t max,
                        const std::string& where, const std::string& of) const {
        const Json& value = Member(object, key, where);
        // Accepts a non-negative integer whether the library holds it as signed or unsigned. A
        // negative number, a float such as 5.0 and a number in quotes are refused, so the
        // conversion below cannot wrap.
        if (!value.is_number_unsigned() && !(value.is_number_integer() && value.get<std::int64_t>() >= 0))
            Refuse(where + ": " + key + " is not a whole number");
        const auto number = value.get<std::uint64_t>();
        if (number < min || number > max)
            Refuse(where + ": " + key + " (=" + std::to_string(number) + ") must be in " +
                   std::to_string(min) + ".." + std::to_string(max) + of);
        return number;
    }

    // The link's bit timing; empty, with the reason in `skipped`, for a link that is not CAN or
    // whose bit timing was never set.
    std::optional<IpLink> Link(const Json& link, std::size_t index, std::vector<std::string>& skipped) const {
        const bool named = link.is_object() && link.contains("ifname") && link.at("ifname").is_string();
        // A link without a name is shown by its place in the array counted from 1, so index 0
        // reads "link 1".
        const std::string shown =
            named ? QuotedText(link.at("ifname").get<std::string>()) : "link " + std::to_string(index + 1);
        const std::string where = "link " + shown;
        // Linux takes any byte but '/' and ' ' in a name, and what is written from it goes into
        // shell lines, file names and terminals: a name with a control character is not judged.
        if (named && !PrintableText(link.at("ifname").get<std::string>())) {
            skipped.push_back(shown + ": a name with a control character, which the tool does not write");
            return std::nullopt;
        }
        if (!IsCanLink(link)) {
            skipped.push_back(shown + ": not a CAN link" + KindOf(link));
            return std::nullopt;
        }
        const Json& info = link.at("linkinfo");
        // A missing info_data becomes a null value, which the is_object test below turns down. The
        // conditional yields a temporary, and binding it to the reference keeps it alive; `limits`
        // below works the same way.
        const Json& data = info.contains("info_data") ? info.at("info_data") : Json();
        if (!data.is_object() || !data.contains("bittiming")) {
            skipped.push_back(shown + ": a CAN link whose bit timing was never set");
            return std::nullopt;
        }
        // Another driver's controller has other fields and limits: the AT91 register's rules say
        // nothing of it.
        const Json& limits = data.contains("bittiming_const") ? data.at("bittiming_const") : Json();
        if (!limits.is_object() || !limits.contains("name") || !limits.at("name").is_string()) {
            skipped.push_back(shown + ": a CAN link whose driver is not named (no bittiming_const.name)");
            return std::nullopt;
        }
        const auto driverName = limits.at("name").get<std::string>();
        // Null for a driver that is not among the known ones; such a link is skipped, not refused.
        const KernelBitTimingLimits* driver = DriverNamed(driverName);
        if (!driver) {
            skipped.push_back(shown + ": driven by " + QuotedText(driverName) + ", not " + KnownDrivers());
            return std::nullopt;
        }
        // The m_can driver has two sets of limits, as the core's version has it.
        if (driver == &MCanDriver && limits.contains("tseg1") && limits.at("tseg1").is_object() &&
            limits.at("tseg1").value("max", 0) == MCan30Driver.Tseg1Max)
            driver = &MCan30Driver;
        // Taken after the choice of the m_can limits above, because the descriptor, the clock
        // divider and the prescaler bounds all follow from `driver`.
        const ControllerDescriptor& controller = *DescriptorOf(driver->Kind);
        const std::string forRegister = " for the " + std::string(controller.Title) + " register";
        const Json& timing = data.at("bittiming");
        const std::string timingWhere = where + "'s bittiming";
        IpLink read;
        read.Name = named ? link.at("ifname").get<std::string>() : "";
        read.Controller = &controller;
        read.Driver = driver;
        // The upper bound is divided by ClockDivider so that the product on the next line fits 32
        // bits. With a divider of 2, a driver clock of 8000000 gives a register clock of 16000000.
        const auto driverClock = Count(
            data, "clock", 1, std::numeric_limits<std::uint32_t>::max() / driver->ClockDivider, where, "");
        read.Clock = static_cast<std::uint32_t>(driverClock * driver->ClockDivider);
        // Taken as printed, not worked out again from the clock and the segments.
        read.ReachedBitRate = static_cast<std::uint32_t>(
            Count(timing, "bitrate", 1, std::numeric_limits<std::uint32_t>::max(), timingWhere, ""));
        // Records just that a data_bittiming is present; its contents are not read.
        read.Fd = data.contains("data_bittiming");
        // The driver's brp counts its clock's cycles; the register's prescaler counts its own.
        const CountLimit& prescaler = controller.Prescaler.Limit;
        // The register's limits in the driver's units, the lower rounded up and the upper rounded
        // down so that brp times the divider stays inside them. For a prescaler of 1..64 and a
        // divider of 2 this gives 1..32; a minimum of 3 would give (3 + 1) / 2 = 2, which is 4 in
        // the register.
        const std::uint64_t fewest = (prescaler.Min + driver->ClockDivider - 1) / driver->ClockDivider,
                            most = prescaler.Max / driver->ClockDivider;
        // Older iproute2 prints no brp: the kernel derived it from tq.
        const std::uint64_t brp =
            timing.contains("brp")
                ? Count(timing, "brp", fewest, most, timingWhere, forRegister)
                : KernelPrescaler(
                      static_cast<std::uint32_t>(driverClock),
                      Count(timing, "tq", 1, std::numeric_limits<std::uint32_t>::max(), timingWhere, ""));
        // Can fail only for a brp derived from tq, since Count has already held a printed one to
        // the same range. That is why the message speaks of the tq.
        if (brp < fewest || brp > most)
            Refuse(timingWhere + ": the tq gives a prescaler of " + std::to_string(brp) + ", outside " +
                   std::to_string(fewest) + ".." + std::to_string(most) + forRegister);
        // 1..256 is a first, wide bound for both segments that keeps their sum small. The
        // controller's own limits are applied below, where it is known whether they hold for each
        // segment or for the sum.
        const unsigned prop =
            static_cast<unsigned>(Count(timing, "prop_seg", 1, 256, timingWhere, forRegister));
        const unsigned phase1 =
            static_cast<unsigned>(Count(timing, "phase_seg1", 1, 256, timingWhere, forRegister));
        const auto within = [&](const char* key, unsigned count, const CountLimit& limit) {
            if (count < limit.Min || count > limit.Max)
                Refuse(timingWhere + ": " + key + " (=" + std::to_string(count) + ") must be in " +
                       std::to_string(limit.Min) + ".." + std::to_string(limit.Max) + forRegister);
        };
        // The AT91 splits TSEG1 into PROPAG and PHASE1; the others hold it whole.
        if (controller.Prop) {
            within("prop_seg", prop, controller.Prop->Limit);
            within("phase_seg1", phase1, controller.Phase1->Limit);
        } else {
            // Only the sum is tested: prop_seg 6 and phase_seg1 7 are judged as 13 against the
            // Tseg1 limit.
            within("prop_seg + phase_seg1", prop + phase1, controller.Tseg1->Limit);
        }
        // The values go in by position: prescaler, TSEG1, TSEG2, SJW. The prescaler is turned back
        // into the register's units, and the braces evaluate from left to right, so a bad
        // phase_seg2 is reported before a bad sjw.
        const DecodedRegister counts{
            static_cast<std::uint32_t>(brp * driver->ClockDivider), prop + phase1,
            static_cast<unsigned>(Count(timing, "phase_seg2", controller.Tseg2.Limit.Min,
                                        controller.Tseg2.Limit.Max, timingWhere, forRegister)),
            static_cast<unsigned>(Count(timing, "sjw", controller.Sjw.Limit.Min, controller.Sjw.Limit.Max,
                                        timingWhere, forRegister))};
        // `counts` holds prop and phase1 only as a sum, so prop is passed beside it for a
        // controller that keeps the two apart.
        read.Words = Encode(controller, counts, prop);
        const bool tripleSampling = data.contains("ctrlmode") && data.at("ctrlmode").is_array() &&
                                    std::find(data.at("ctrlmode").begin(), data.at("ctrlmode").end(),
                                              "TRIPLE-SAMPLING") != data.at("ctrlmode").end();
        // Comes after Encode because it changes one bit of the words Encode made. For a controller
        // without a ThreeSamples field the words stay as they are.
        if (tripleSampling && controller.ThreeSamples)
            read.Words[controller.ThreeSamples->Word] =
                controller.ThreeSamples->Bit.Set(read.Words[controller.ThreeSamples->Word], 1);
        return read;
    }

  private:
    std::string Name;
};

} // namespace

IpLinks ReadIpLinks(std::string_view text, const std::string& name) {
    const LinkReader reader(name);
    // Blank input gets its own message here, which names the command to run, rather than a JSON
    // error at some byte.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        reader.Refuse("the input is empty: expected what `ip -details -json link show` prints");
    Json links;
    try {
        // parse_error derives from Json::exception, so its handler must stand first, or the byte
        // position would be lost. Neither handler falls through, as Refuse throws.
        links = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
        reader.Refuse("not valid JSON at byte " + std::to_string(error.byte));
    } catch (const Json::exception&) {
        reader.Refuse(
            "not valid JSON: a number beyond what JSON readers hold"); // out_of_range, the only other
    }
    if (!links.is_array())
        reader.Refuse("expected the array of links that `ip -details -json link show` prints");
    IpLinks read;
    // The links read keep their order in the input. Link itself adds the reason to read.Skipped
    // whenever it returns nothing.
    for (std::size_t i = 0; i < links.size(); ++i)
        if (std::optional<IpLink> link = reader.Link(links[i], i, read.Skipped))
            read.Can.push_back(*link);
    if (links.empty())
        reader.Refuse("no link in the input");
    // Each link has left one reason in Skipped by now, so `seen` accounts for the whole input and
    // is not empty.
    if (read.Can.empty()) {
        std::string seen;
        for (const std::string& skipped : read.Skipped)
            seen += (seen.empty() ? "" : "; ") + skipped;
        // Tells an input without CAN links from one whose CAN links were all passed over, since
        // the user has to look in different places.
        const bool anyCan = std::any_of(links.begin(), links.end(), IsCanLink);
        reader.Refuse(
            std::string(anyCan ? "no CAN link of the " + KnownDrivers() + " driver" : "no CAN link") +
            " in the input, of " + std::to_string(links.size()) +
            (links.size() == 1 ? " link: " : " links: ") + seen);
    }
    // Skipped goes back along with the links that were read, so the caller can still report what
    // was left out.
    return read;
}
