#include "timing/judgedtiming.h"

JudgedTiming Judge(std::uint32_t word, const BusConditions& bus) {
    JudgedTiming judged{word, DescribeTiming(word, bus), {}};
    judged.Checks = CheckTiming(judged.Properties);
    return judged;
}
