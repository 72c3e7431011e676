/*
 * Turns a register value that breaks a rule into a sentence naming one to use instead. The search
 * supplies every usable timing in rank order; from these and from the given value itself,
 * candidates are built, compared by how much they change, and checked against the timing rules.
 * The winner is then described beside the search's first choice, or alone when the two are the
 * same value. The candidate step relies on a non-empty list of choices, so the empty case is
 * answered before it.
 */
#include "search/registeradvice.h"

#include "text/listtext.h"
#include "text/quantitytext.h"
#include "text/registerwordstext.h"
#include "timing/timingchecks.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

// What a value changes of the given one: its timing fields, then its mode and unused bits, named.
struct Changes {
    unsigned Timing = 0, Modes = 0;
    std::vector<std::string> Names;

    // Timing fields decide first and modes only break a tie: no timing change with three mode
    // changes is fewer than one timing change with none.
    bool Fewer(const Changes& other) const {
        return Timing != other.Timing ? Timing < other.Timing : Modes < other.Modes;
    }
};

Changes ChangesFrom(const ControllerDescriptor& c, const RegisterWords& given, const RegisterWords& words) {
    Changes changes;
    // A descriptor has either one TSEG1 field or PROP and PHASE1 apart; the fields it lacks become
    // null and are skipped. Raw bits are compared, so no scale or offset matters here.
    for (const TimingField* field :
         {&c.Prescaler, c.Prop ? &*c.Prop : nullptr, c.Phase1 ? &*c.Phase1 : nullptr,
          c.Tseg1 ? &*c.Tseg1 : nullptr, &c.Tseg2, &c.Sjw})
        if (field && field->Bits.Get(given[field->Word]) != field->Bits.Get(words[field->Word])) {
            ++changes.Timing;
            changes.Names.emplace_back(field->Name);
        }
    for (const std::optional<ModeBit>& mode : {c.ThreeSamples, c.LoopBack, c.Silent})
        if (mode && mode->IsSet(given) != mode->IsSet(words)) {
            ++changes.Modes;
            changes.Names.emplace_back(mode->Name);
        }
    // Counted once for each word, however many unused bits differ in it.
    for (std::size_t w = 0; w < c.WordCount; ++w)
        if (((given[w] ^ words[w]) & c.Words[w].UnusedBits) != 0) {
            ++changes.Modes;
            changes.Names.emplace_back("the bits no field uses");
        }
    return changes;
}

bool KeepsEveryRule(const RegisterRequest& request, const RegisterWords& words) {
    return Usable(CheckTiming(DescribeRegister(*request.Controller, words, request.ClockHz, request.Bus)));
}

// "500 kbit/s exactly at 87.5 %"
std::string RateAndSamplePoint(const BitTimingProperties& bit) {
    // The rate, its error and the nominal bit rate are dereferenced unchecked, so the bit must
    // come from a request that has a bit rate.
    const std::string error = bit.Error->Difference == 0
                                  ? " exactly"
                                  : std::string(" with a ") + (*bit.BitRateError > 0 ? "+" : "") +
                                        PercentText(*bit.BitRateError, 2) + " bit-rate error";
    return KilobitsText(*bit.Bus.BitRate) + " kbit/s" + error + " at " + PercentText(bit.SamplePoint, 1);
}

// The given value with the bits that take the controller off the bus, and those no field uses,
// cleared; and each of recommend's choices, also with the given SJW and sampling: of those that
// keep every rule, the one with the fewest changes, recommend's order deciding between equals.
RegisterWords Nearest(const RegisterRequest& request, const RegisterWords& given,
                      const std::vector<RegisterChoice>& choices) {
    const ControllerDescriptor& c = *request.Controller;
    // Each with whether it is one of recommend's, which keep every rule already.
    std::vector<std::pair<RegisterWords, bool>> candidates;
    RegisterWords cleared = given;
    for (const std::optional<ModeBit>& mode : {c.LoopBack, c.Silent})
        if (mode)
            cleared[mode->Word] = mode->Bit.Set(cleared[mode->Word], 0);
    for (std::size_t w = 0; w < c.WordCount; ++w)
        cleared[w] &= ~c.Words[w].UnusedBits;
    // This candidate changes no timing field, so once it passes the rules only another that
    // changes none, with fewer mode changes, can displace it.
    candidates.emplace_back(cleared, false);
    for (const RegisterChoice& choice : choices) {
        RegisterWords alike = choice.Words;
        // The given SJW may be too long for this choice's segments, so the mix is marked as
        // unchecked, while the untouched choice follows as a fallback.
        alike[c.Sjw.Word] = c.Sjw.Bits.Set(alike[c.Sjw.Word], c.Sjw.Bits.Get(given[c.Sjw.Word]));
        if (c.ThreeSamples)
            alike[c.ThreeSamples->Word] =
                c.ThreeSamples->Bit.Set(alike[c.ThreeSamples->Word], c.ThreeSamples->IsSet(given) ? 1 : 0);
        candidates.emplace_back(alike, false);
        candidates.emplace_back(choice.Words, true);
    }
    std::optional<RegisterWords> nearest;
    Changes fewest;
    for (const auto& [words, recommended] : candidates) {
        const Changes changes = ChangesFrom(c, given, words);
        // The cheap comparison runs first, so the rules are checked only for a value that would
        // win. It is strict, so on a tie the earlier candidate, from the better-ranked choice,
        // stays.
        if ((!nearest || changes.Fewer(fewest)) && (recommended || KeepsEveryRule(request, words)))
            nearest = words, fewest = changes;
    }
    // The argument is evaluated even when a nearest value exists, so `choices` must not be empty.
    return nearest.value_or(choices.front().Words);
}

} // namespace

std::string RegisterThatWouldWork(const RegisterRequest& request, const RegisterWords& given,
                                  std::string_view choiceOf) {
    const std::string at = "at its " + std::to_string(request.ClockHz) + " Hz clock ";
    // No cap on the count, because the timing nearest the given value may rank far down the list.
    const std::vector<RegisterChoice> choices =
        RecommendRegister(request, std::numeric_limits<std::size_t>::max());
    if (choices.empty())
        return at + "no value of its register keeps every rule at " + KilobitsText(*request.Bus.BitRate) +
               " kbit/s" + (request.Bus.Dist ? " on " + std::to_string(*request.Bus.Dist) + " m" : "") + ".";
    const ControllerDescriptor& c = *request.Controller;
    const RegisterChoice& best = choices.front();
    const RegisterWords nearest = Nearest(request, given, choices);
    const std::string recommended = "recommend's choice " + std::string(choiceOf);
    if (nearest == best.Words)
        return at + RegisterWordsText(c, best.Words) +
               " keeps its own rules: " + RateAndSamplePoint(best.Properties) + ", " + recommended + ".";
    return at + RegisterWordsText(c, nearest) + ", with " +
           ListText(ChangesFrom(c, given, nearest).Names, "and") + " changed, keeps its own rules: " +
           RateAndSamplePoint(DescribeRegister(c, nearest, request.ClockHz, request.Bus)) + "; " +
           recommended + " is " + RegisterWordsText(c, best.Words) + ": " +
           RateAndSamplePoint(best.Properties) + ".";
}
