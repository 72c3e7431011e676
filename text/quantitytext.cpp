#include "text/quantitytext.h"

#include "text/fixedtext.h"

std::string PercentText(double fraction, int decimals) { return FixedText(fraction * 100, decimals) + " %"; }

std::string NanosecondsText(double nanoseconds) { return FixedText(nanoseconds, 1) + " ns"; }
