#pragma once
// A counted reference to an interface: adds a reference when copied, releases
// it when destroyed.
#include <cstddef>
#include <utility>

#include "platform/com/Unknown.h"

namespace pelmora::com {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes a new reference to p.
  explicit ComPtr(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  template <class U>
  ComPtr(const ComPtr<U>& other) : ComPtr(static_cast<T*>(other.get())) {}
  ~ComPtr() { reset(); }

  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }

  // Adopts a reference that the caller already owns (no AddRef).
  static ComPtr attach(T* p) {
    ComPtr result;
    result.p_ = p;
    return result;
  }
  // Gives up ownership without releasing.
  T* detach() { return std::exchange(p_, nullptr); }

  void reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  // Asks the object for another interface; null when it has none.
  template <class U>
  ComPtr<U> query() const {
    void* out = nullptr;
    if (!p_ || Failed(p_->QueryInterface(U::kIID, &out)) || !out) return {};
    return ComPtr<U>::attach(static_cast<U*>(out));
  }

  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }

 private:
  T* p_ = nullptr;
};

// Identity of two references: COM objects are the same when their IUnknown is.
template <class A, class B>
bool SameObject(const ComPtr<A>& a, const ComPtr<B>& b) {
  return a.template query<IUnknown>().get() == b.template query<IUnknown>().get();
}

}  // namespace pelmora::com
