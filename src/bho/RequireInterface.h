#pragma once
// Asking an element for a typed interface that its tag promises; an element
// that does not answer it is an error of the page's object model, reported
// like any other rather than followed as a null reference.
#include "platform/com/ComPtr.h"
#include "platform/com/Exception.h"
#include "platform/com/HResult.h"

namespace pelmora::bho {

template <class Wanted, class Have>
com::ComPtr<Wanted> RequireInterface(const com::ComPtr<Have>& object) {
  com::ComPtr<Wanted> wanted = object.template query<Wanted>();
  if (!wanted)
    throw com::OleException("The element does not offer the expected interface",
                            com::E_NOINTERFACE);
  return wanted;
}

}  // namespace pelmora::bho
