// The decimal separator of the report, as chosen from a locale's setting.
#pragma once

#include <string_view>

// The locale's decimal separator when it is a single character, else a full stop. An empty
// text stands for a setting that could not be read.
char32_t DecimalSeparatorFrom(std::u16string_view localeSeparator);
