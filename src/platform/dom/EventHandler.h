#pragma once
// A handler object for an element's handler property (IHTMLElement::
// SetEventHandler, IHTMLSelectElement::SetOnChange): an IDispatch whose
// default member runs native code. The embedded browser has no script engine;
// this is how a page's behaviour is given to it.
#include <functional>

#include "platform/com/Dispatch.h"
#include "platform/com/Object.h"

namespace pelmora::dom {

// The function answers the handler's result: false cancels the default action.
using NativeHandler = std::function<bool()>;

com::ComPtr<com::IDispatch> MakeEventHandler(NativeHandler handler);

// Calls a handler property's value: an IDispatch is invoked (DISPID_VALUE);
// Null, Empty and inert text do nothing. Answers false only when the handler
// answered false.
bool CallEventHandler(const com::Variant& handler);

}  // namespace pelmora::dom
