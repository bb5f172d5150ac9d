#pragma once
// std::bit_cast where the standard library has it, and the compiler's own
// built-in (which std::bit_cast is made of in GCC's and Clang's libraries)
// where it does not yet: the C++ library of the WebAssembly compiler lacks
// it. Both are constexpr and give the same bits.

#include <bit>
#include <type_traits>

namespace quorvel {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

}  // namespace quorvel
