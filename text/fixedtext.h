// Fixed-point number text with a rounding a reader can predict.
#pragma once

#include <string>

// `value` with exactly `decimals` decimals (0 to 6), rounded once with halves away from zero:
// 3.125 gives "3.13" and -3.125 gives "-3.13". The "-" appears only when the rounded value is
// not zero, and there is no grouping. The rounding is exact wherever value x 10^decimals is exact
// in double, as it is for a float error in percent. The separator is written as UTF-8.
std::string FixedText(double value, int decimals, char32_t decimalSeparator = U'.');
