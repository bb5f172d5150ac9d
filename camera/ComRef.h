#pragma once
// A holder of one counted COM reference. Copying counts a new reference;
// assigning counts and stores the incoming reference before it releases the
// one held before, so an object reachable only through the old reference is
// released after the new one is in place, and assigning a holder to itself
// is harmless. The holder releases what it holds when it goes.

#include <cstddef>
#include <utility>

#include "platform/com/Com.h"

namespace quorvel {

template <class Interface>
class ComRef {
 public:
  ComRef() = default;
  ComRef(std::nullptr_t) {}
  ComRef(const ComRef& other) : held_(other.held_) {
    if (held_ != nullptr) held_->AddRef();
  }
  ComRef(ComRef&& other) noexcept : held_(std::exchange(other.held_, nullptr)) {}
  ~ComRef() {
    if (held_ != nullptr) held_->Release();
  }

  ComRef& operator=(const ComRef& other) {
    Interface* const incoming = other.held_;
    if (incoming != nullptr) incoming->AddRef();
    Store(incoming);
    return *this;
  }
  ComRef& operator=(ComRef&& other) noexcept {
    if (this != &other) Store(std::exchange(other.held_, nullptr));
    return *this;
  }

  // Takes over a reference that has already been counted for its new holder.
  static ComRef Adopt(Interface* counted) {
    ComRef holder;
    holder.held_ = counted;
    return holder;
  }

  // Releases what is held and gives the address that a COM call fills with a
  // counted reference (its out-parameter).
  Interface** Receive() {
    Store(nullptr);
    return &held_;
  }
  void** ReceiveAny() { return reinterpret_cast<void**>(Receive()); }

  void Reset() { Store(nullptr); }
  Interface* Get() const { return held_; }
  Interface* operator->() const { return held_; }
  explicit operator bool() const { return held_ != nullptr; }

 private:
  void Store(Interface* counted) {
    Interface* const previous = std::exchange(held_, counted);
    if (previous != nullptr) previous->Release();
  }

  Interface* held_ = nullptr;
};

}  // namespace quorvel
