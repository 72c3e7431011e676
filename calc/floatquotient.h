// Float division by a full 32-bit integer, rounded once.
#pragma once

#include <cstdint>

// The float nearest to numerator / divisor (ties to even), for a divisor above 0 and a quotient
// of 0 or in the normal float range. A float cannot hold every 32-bit integer, so the divisor
// must not pass through one; dividing in double and then narrowing rounds twice, which this
// corrects.
float FloatQuotient(float numerator, std::uint32_t divisor);
