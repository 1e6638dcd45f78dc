// ref.h: intrusive reference counting for engine objects (nodes, actions,
// textures, frames). An object is shared by every Ref that points at it and is
// deleted when the last one lets go, so a node removed from the tree while one
// of its own callbacks runs stays alive until the caller's guard Ref drops.
// A WeakRef watches an object without owning it: registries of callbacks hold
// their owners this way, so that a registration never keeps its owner alive.
#pragma once

#include <cstdint>
#include <utility>

namespace eng {

// Shared between an object and its weak references; outlives whichever of
// them goes last.
struct WeakAnchor {
  bool alive = true;     // false from the moment the object starts to die
  bool attached = true;  // the object's memory still points here (until ~RefCounted)
  int32_t watchers = 0;  // WeakRefs pointing here
};

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  virtual ~RefCounted() {
    if (!anchor_) return;
    anchor_->alive = false;
    anchor_->attached = false;
    if (anchor_->watchers == 0) delete anchor_;
  }

  void retain() const { ++refs_; }
  void release() const {
    if (--refs_ != 0) return;
    // Weak references go dark before any destructor runs, so that nothing
    // reached from a dying object's destructor can take a new hold on it.
    if (anchor_) anchor_->alive = false;
    delete this;
  }
  int32_t referenceCount() const { return refs_; }

  // The anchor weak references share; made on first use.
  WeakAnchor* weakAnchor() const {
    if (!anchor_) anchor_ = new WeakAnchor;
    return anchor_;
  }

 private:
  mutable int32_t refs_ = 0;  // main thread only; 0 means no owner yet
  mutable WeakAnchor* anchor_ = nullptr;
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

// Non-owning pointer that turns null once its object is destroyed. Main
// thread only, like the reference count.
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(std::nullptr_t) {}
  WeakRef(T* p) : p_(p), anchor_(p ? p->weakAnchor() : nullptr) {
    if (anchor_) ++anchor_->watchers;
  }
  WeakRef(const WeakRef& o) : p_(o.p_), anchor_(o.anchor_) {
    if (anchor_) ++anchor_->watchers;
  }
  WeakRef(WeakRef&& o) noexcept
      : p_(std::exchange(o.p_, nullptr)), anchor_(std::exchange(o.anchor_, nullptr)) {}
  ~WeakRef() { drop(); }
  WeakRef& operator=(WeakRef o) noexcept {
    std::swap(p_, o.p_);
    std::swap(anchor_, o.anchor_);
    return *this;
  }

  // The object, or null once it is gone (or being destroyed).
  T* get() const { return anchor_ && anchor_->alive ? p_ : nullptr; }
  // An owning pointer for as long as the caller uses the object.
  Ref<T> lock() const { return Ref<T>(get()); }
  bool expired() const { return get() == nullptr; }

 private:
  void drop() {
    if (anchor_ && --anchor_->watchers == 0 && !anchor_->attached) delete anchor_;
    anchor_ = nullptr;
    p_ = nullptr;
  }

  T* p_ = nullptr;
  WeakAnchor* anchor_ = nullptr;
};

// Makes a new object owned by the returned Ref.
template <class T, class... Args>
Ref<T> makeRef(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

}  // namespace eng
