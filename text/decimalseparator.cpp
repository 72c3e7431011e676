/*
 * Accepts one UTF-16 unit outside the surrogate range, or a proper high and low pair; a lone
 * surrogate falls through to the full stop.
 */
#include "text/decimalseparator.h"

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

char32_t DecimalSeparatorFrom(std::u16string_view localeSeparator) {
    if (localeSeparator.size() == 1 && !IsHighSurrogate(localeSeparator[0]) &&
        !IsLowSurrogate(localeSeparator[0]))
        return localeSeparator[0];
    if (localeSeparator.size() == 2 && IsHighSurrogate(localeSeparator[0]) &&
        IsLowSurrogate(localeSeparator[1]))
        return 0x10000 + ((char32_t{localeSeparator[0]} - 0xD800) << 10) +
               (char32_t{localeSeparator[1]} - 0xDC00);
    return U'.';
}
