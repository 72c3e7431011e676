#include "readers/iplinkreader.h"

#include "calc/at91limits.h"
#include "calc/canbrregister.h"
#include "readers/inputerror.h"
#include "text/quotedtext.h"
#include "timing/kernellimits.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

using Json = nlohmann::json;

bool IsCanLink(const Json& link) {
    if (!link.is_object() || !link.contains("linkinfo"))
        return false;
    const Json& info = link.at("linkinfo");
    return info.is_object() && info.contains("info_kind") && info.at("info_kind") == "can";
}

// " (ether)": the link type iproute2 prints, so that a reader sees what the link is.
std::string KindOf(const Json& link) {
    if (!link.is_object() || !link.contains("link_type") || !link.at("link_type").is_string())
        return "";
    return " (" + QuotedText(link.at("link_type").get<std::string>()) + ")";
}

// The links of one input; `name` is the input's, for the messages.
class LinkReader {
  public:
    explicit LinkReader(std::string name) : Name(std::move(name)) {}

    [[noreturn]] void Refuse(const std::string& what) const { throw InputError(Name, what); }

    const Json& Member(const Json& object, const char* key, const std::string& where) const {
        if (!object.is_object() || !object.contains(key))
            Refuse(where + " has no " + key);
        return object.at(key);
    }

    // A whole number in [min, max], as JSON numbers or, in newer iproute2, strings of them.
    std::uint64_t Count(const Json& object, const char* key, std::uint64_t min, std::uint64_t max,
                        const std::string& where) const {
        const Json& value = Member(object, key, where);
        if (!value.is_number_unsigned() && !(value.is_number_integer() && value.get<std::int64_t>() >= 0))
            Refuse(where + ": " + key + " is not a whole number");
        const auto number = value.get<std::uint64_t>();
        if (number < min || number > max)
            Refuse(where + ": " + key + " (=" + std::to_string(number) + ") must be in " +
                   std::to_string(min) + ".." + std::to_string(max) + " for the AT91 register");
        return number;
    }

    // The link's bit timing; empty, with the reason in `skipped`, for a link that is not CAN or
    // whose bit timing was never set.
    std::optional<IpLink> Link(const Json& link, std::size_t index, std::vector<std::string>& skipped) const {
        const bool named = link.is_object() && link.contains("ifname") && link.at("ifname").is_string();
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
        if (const auto driver = limits.at("name").get<std::string>(); driver != At91CanDriver.Name) {
            skipped.push_back(shown + ": driven by " + QuotedText(driver) + ", not " + At91CanDriver.Name);
            return std::nullopt;
        }
        const Json& timing = data.at("bittiming");
        const std::string timingWhere = where + "'s bittiming";
        IpLink read;
        read.Name = named ? link.at("ifname").get<std::string>() : "";
        read.Clock = static_cast<std::uint32_t>(
            Count(data, "clock", 1, std::numeric_limits<std::uint32_t>::max(), where));
        read.ReachedBitRate = static_cast<std::uint32_t>(
            Count(timing, "bitrate", 1, std::numeric_limits<std::uint32_t>::max(), timingWhere));
        // Older iproute2 prints no brp: the kernel derived it from tq.
        const std::uint64_t brp =
            timing.contains("brp")
                ? Count(timing, "brp", 1, At91Limits.MaxCyclesPerQuantum, timingWhere)
                : KernelPrescaler(read.Clock, Count(timing, "tq", 1,
                                                    std::numeric_limits<std::uint32_t>::max(), timingWhere));
        if (brp < 1 || brp > At91Limits.MaxCyclesPerQuantum)
            Refuse(timingWhere + ": the tq gives a prescaler of " + std::to_string(brp) + ", outside 1.." +
                   std::to_string(At91Limits.MaxCyclesPerQuantum) + " for the AT91 register");
        const CanBrFields fields{
            static_cast<std::uint8_t>(brp - 1),
            static_cast<std::uint8_t>(Count(timing, "prop_seg", 1, At91Limits.MaxPropQuanta, timingWhere) -
                                      1),
            static_cast<std::uint8_t>(
                Count(timing, "phase_seg1", 1, At91Limits.MaxPhase1Quanta, timingWhere) - 1),
            static_cast<std::uint8_t>(
                Count(timing, "phase_seg2", 1, At91Limits.MaxPhase2Quanta, timingWhere) - 1),
            static_cast<std::uint8_t>(Count(timing, "sjw", 1, At91Limits.MaxSjwQuanta, timingWhere) - 1),
            data.contains("ctrlmode") && data.at("ctrlmode").is_array() &&
                std::find(data.at("ctrlmode").begin(), data.at("ctrlmode").end(), "TRIPLE-SAMPLING") !=
                    data.at("ctrlmode").end()};
        read.Word = PackCanBr(fields);
        return read;
    }

  private:
    std::string Name;
};

} // namespace

IpLinks ReadIpLinks(std::string_view text, const std::string& name) {
    const LinkReader reader(name);
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        reader.Refuse("the input is empty: expected what `ip -details -json link show` prints");
    Json links;
    try {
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
    for (std::size_t i = 0; i < links.size(); ++i)
        if (std::optional<IpLink> link = reader.Link(links[i], i, read.Skipped))
            read.Can.push_back(*link);
    if (links.empty())
        reader.Refuse("no link in the input");
    if (read.Can.empty()) {
        std::string seen;
        for (const std::string& skipped : read.Skipped)
            seen += (seen.empty() ? "" : "; ") + skipped;
        const bool anyCan = std::any_of(links.begin(), links.end(), IsCanLink);
        reader.Refuse(std::string(anyCan ? "no CAN link of the at91_can driver" : "no CAN link") +
                      " in the input, of " + std::to_string(links.size()) +
                      (links.size() == 1 ? " link: " : " links: ") + seen);
    }
    return read;
}
