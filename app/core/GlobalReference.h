#pragma once
// Keeps a global pointer to an object for as long as the object is being
// built and lives: set first thing in its construction, cleared again when
// construction fails or the object goes away (unless the global has moved on
// to another one meanwhile).

namespace quorvel {

template <class Object>
class GlobalReference {
 public:
  GlobalReference(Object*& global, Object* self) : global_(global), self_(self) { global_ = self; }
  ~GlobalReference() {
    if (global_ == self_) global_ = nullptr;
  }
  GlobalReference(const GlobalReference&) = delete;
  GlobalReference& operator=(const GlobalReference&) = delete;

 private:
  Object*& global_;
  Object* self_;
};

}  // namespace quorvel
