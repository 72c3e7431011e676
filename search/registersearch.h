// The choice of any controller's register from its descriptor: every prescaler, quanta count, split
// of TSEG1 and SJW its fields hold near the rate, judged by the rules that judge every bit and
// ranked by the keys recommend ranks by. The AT91's own search (search/recommend.h) walks that one
// register faster; this one serves every controller.
#pragma once

#include "calc/bitrecord.h"
#include "calc/controllers.h"
#include "search/rankkey.h"
#include "timing/bittimingproperties.h"
#include "timing/timingchecks.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct RegisterRequest {
    const ControllerDescriptor* Controller;
    std::uint32_t ClockHz;             // the clock its prescaler divides
    BusConditions Bus;                 // the nominal rate, the length, the delays, the oscillator
    std::uint16_t SamplePointPermille; // the target, in tenths of a percent
    bool TargetGiven = false;          // the user's own: the band and PHASE1's quanta do not rank
    std::optional<unsigned> Quanta{};  // only bits of this many quanta, when given
};

struct RegisterChoice {
    RegisterWords Words;
    BitTimingProperties Properties;
    Findings Checks;
    RankKey Key;
};

// The best `count` usable register values (no error, no warning) of the controller, one for each
// timing (prescaler, quanta and sample point), best first; fewer where fewer qualify.
std::vector<RegisterChoice> RecommendRegister(const RegisterRequest& request, std::size_t count);
