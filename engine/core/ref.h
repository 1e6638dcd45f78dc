// ref.h: intrusive reference counting for engine objects (nodes, actions,
// textures, frames). An object is shared by every Ref that points at it and is
// deleted when the last one lets go, so a node removed from the tree while one
// of its own callbacks runs stays alive until the caller's guard Ref drops.
#pragma once

#include <cstdint>
#include <utility>

namespace eng {

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  virtual ~RefCounted() = default;

  void retain() const { ++refs_; }
  void release() const {
    if (--refs_ == 0) delete this;
  }
  int32_t referenceCount() const { return refs_; }

 private:
  mutable int32_t refs_ = 0;  // main thread only; 0 means no owner yet
};

// Owning pointer to a RefCounted object. Converts implicitly from T* so that
// factories can return raw pointers into Refs without ceremony.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : p_(p) {
    if (p_) p_->retain();
  }
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
  ~Ref() {
    if (p_) p_->release();
  }
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const Ref& o) const { return p_ == o.p_; }
  bool operator==(const T* o) const { return p_ == o; }

 private:
  T* p_ = nullptr;
};

// Makes a new object owned by the returned Ref.
template <class T, class... Args>
Ref<T> makeRef(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

}  // namespace eng
