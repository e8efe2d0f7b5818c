#pragma once
// Error information of the calling thread: the description a failing
// automation member leaves beside its failure code, for its caller to read.
#include <exception>
#include <optional>
#include <string>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

namespace pelmora::com {

struct ErrorInfo {
  std::u16string Description;
  std::u16string Source;
  IID Interface;
};

void SetErrorInfo(ErrorInfo info);
// Takes the thread's error information (it is gone afterwards).
std::optional<ErrorInfo> GetErrorInfo();

// The automation convention for an error escaping a member: records its
// message as error information and answers the failure code, the
// OleException's own code or else E_UNEXPECTED.
HRESULT HandleSafeCallException(const std::exception& error, const IID& interface,
                                const std::u16string& source);

// Runs the member's body under that convention; S_OK when it returns.
template <class Body>
HRESULT SafeCall(const IID& interface, const std::u16string& source, Body&& body) noexcept {
  try {
    body();
    return S_OK;
  } catch (const std::exception& error) {
    return HandleSafeCallException(error, interface, source);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace pelmora::com
