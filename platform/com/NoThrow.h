#pragma once
// Nothing thrown may cross into a driver's code: drivers call this layer's
// functions (C linkage) and its objects' methods, and may be built by another
// compiler or in another language. Every such entry point runs its body
// through ResultOf, which turns a failed allocation and anything else thrown
// into the result codes COM has for them.

#include <new>
#include <utility>

#include "platform/com/Com.h"

namespace quorvel::com {

template <class Body>
HRESULT ResultOf(Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace quorvel::com
