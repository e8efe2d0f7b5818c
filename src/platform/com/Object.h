#pragma once
// Implementation helper for components: `class TFoo : public Object<IFoo, IBar>`
// gets an atomic reference count and QueryInterface answering IUnknown, IFoo
// and IBar (and every base interface an interface lists in `Bases`).
// Objects are created with MakeObject and destroyed by their last Release.
#include <atomic>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/com/ComPtr.h"

namespace pelmora::com {

template <class... Interfaces>
class Object : public Interfaces... {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IUnknown::kIID) {
      *out = static_cast<IUnknown*>(static_cast<First*>(this));
    } else {
      (tryInterface<Interfaces>(iid, out) || ...);
      if (!*out) *out = QueryExtraInterface(iid);
    }
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override {
    std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  std::uint32_t refCount() const { return refs_; }

 protected:
  virtual ~Object() = default;
  // Lets a class answer interfaces it does not inherit (e.g. a contained sink).
  // The returned pointer must belong to this object; QueryInterface adds the reference.
  virtual void* QueryExtraInterface(const IID&) { return nullptr; }

 private:
  using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

  template <class I>
  bool tryInterface(const IID& iid, void** out) {
    return tryChain<I>(iid, out, static_cast<I*>(this));
  }

  // An interface that extends another names it as `using Base = ...;`.
  template <class I>
  static bool tryChain(const IID& iid, void** out, I* p) {
    if (iid == I::kIID) {
      *out = p;
      return true;
    }
    if constexpr (requires { typename I::Base; }) {
      return tryChain<typename I::Base>(iid, out, static_cast<typename I::Base*>(p));
    }
    return false;
  }

  std::atomic<std::uint32_t> refs_{0};
};

// Creates a component and answers the first counted reference to it.
template <class T, class... Args>
ComPtr<T> MakeObject(Args&&... args) {
  return ComPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace pelmora::com
