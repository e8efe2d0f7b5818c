#pragma once
// The dom error a member fails with, for tests of pages that went away.
#include "platform/dom/DomError.h"

namespace pelmora::testing {

// Runs the member and answers the dom error it failed with (S_OK if none).
template <class F>
com::HRESULT FailureOf(F&& member) {
  try {
    member();
  } catch (const com::OleException& error) {
    return error.errorCode();
  }
  return com::S_OK;
}

}  // namespace pelmora::testing
