#pragma once
// The COM strings the camera link passes and receives: constant automation
// strings built at compile time, automation strings the link receives and
// must free, and their conversion to the program's 8-bit text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/com/Com.h"

namespace quorvel {

// An automation string that is part of the program: the byte length directly
// ahead of the code units and a zero after them, as a freshly allocated one
// has. Callees only read input strings and never free them, so one constant
// serves every call.
template <std::size_t Units>
struct ConstantBstr {
  std::uint32_t byteLength;
  OLECHAR text[Units + 1];

  BSTR Get() const { return const_cast<BSTR>(text); }
};

template <std::size_t UnitsWithZero>
constexpr ConstantBstr<UnitsWithZero - 1> MakeConstantBstr(const OLECHAR (&text)[UnitsWithZero]) {
  ConstantBstr<UnitsWithZero - 1> result{};
  result.byteLength = static_cast<std::uint32_t>((UnitsWithZero - 1) * sizeof(OLECHAR));
  for (std::size_t i = 0; i < UnitsWithZero; ++i) result.text[i] = text[i];
  return result;
}

// An automation string received from a call, freed when the holder goes.
class ReceivedBstr {
 public:
  ReceivedBstr() = default;
  ReceivedBstr(const ReceivedBstr&) = delete;
  ReceivedBstr& operator=(const ReceivedBstr&) = delete;
  ~ReceivedBstr() { SysFreeString(text_); }

  BSTR* Receive() { return &text_; }
  BSTR Get() const { return text_; }

 private:
  BSTR text_ = nullptr;
};

// The program's 8-bit text for a COM string; a null one is empty.
std::string BstrToText(BSTR text);

}  // namespace quorvel
