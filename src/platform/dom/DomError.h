#pragma once
// The error convention of the object model: every member of a dom interface
// (except QueryInterface, AddRef and Release, which keep the component
// layer's result codes) either succeeds or throws com::OleException. The
// exception's errorCode() says why:
//   kElementGone  the element, document or browser no longer exists (its page
//                 was replaced, the node was removed by a backend that cannot
//                 keep it, the remote browser went away);
//   E_INVALIDARG  an argument the object cannot take (a negative length...);
//   E_FAIL        anything else the backend could not do.
// Callers wrap their walks in the system's error convention and skip the
// element that failed.
#include <string>

#include "platform/com/Exception.h"
#include "platform/com/HResult.h"

namespace pelmora::dom {

inline constexpr com::HRESULT kElementGone = com::CO_E_OBJNOTCONNECTED;

// Throws the OleException of the convention above.
[[noreturn]] void ThrowDomError(com::HRESULT code, const std::string& message);

}  // namespace pelmora::dom
