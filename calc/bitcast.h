// std::bit_cast where the standard library has it; the compiler's builtin where it does not
// (the WebAssembly toolchain's libc++ 13 lacks it).
#pragma once

#include <bit>

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From> constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif
