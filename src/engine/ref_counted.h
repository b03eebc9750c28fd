// The engine's object convention: AddRef and Release first; the last Release destroys the object
// (a PCM block returns to its pool instead). Ref<T> holds one counted reference.
#pragma once
#include <atomic>
#include <cstdint>
#include <utility>

namespace cz::engine {

// Implements AddRef/Release for an interface I whose destructor is virtual.
template <class I>
class RefCounted : public I {
 public:
  int32_t AddRef() override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  int32_t Release() override {
    const int32_t n = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (n < 1) delete this;
    return n;
  }
  // A reference only while the object is still alive (count above 0): for weak back-pointers.
  bool TryAddRef() {
    int32_t n = count_.load(std::memory_order_relaxed);
    while (n > 0)
      if (count_.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) return true;
    return false;
  }

 protected:
  std::atomic<int32_t> count_{0};
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // Adds a reference to p.
  Ref(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  template <class U>
  Ref(const Ref<U>& o) : Ref(o.get()) {}
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~Ref() { Reset(); }
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  // Takes over a reference the caller already owns.
  static Ref Adopt(T* p) {
    Ref r;
    r.p_ = p;
    return r;
  }
  void Reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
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

// A new counted object with its first reference.
template <class C, class... A>
Ref<C> MakeRef(A&&... args) {
  return Ref<C>(new C(std::forward<A>(args)...));
}

}  // namespace cz::engine
