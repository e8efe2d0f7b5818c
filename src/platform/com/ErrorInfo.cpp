/*
 * Keeps one pending error record per thread and turns an escaping exception into a failure code
 * plus that record.
 */
#include "platform/com/ErrorInfo.h"

#include <utility>

#include "platform/com/Exception.h"
#include "platform/com/WideText.h"

namespace pelmora::com {

namespace {
thread_local std::optional<ErrorInfo> current;
}

void SetErrorInfo(ErrorInfo info) { current = std::move(info); }

std::optional<ErrorInfo> GetErrorInfo() { return std::exchange(current, std::nullopt); }

HRESULT HandleSafeCallException(const std::exception& error, const IID& interface,
                                const std::u16string& source) {
  HRESULT code = E_UNEXPECTED;
  if (const auto* ole = dynamic_cast<const OleException*>(&error)) code = ole->errorCode();
  // A failure code that reads as success would hide the error.
  if (Succeeded(code)) code = E_UNEXPECTED;
  // Recording is best effort: if the record cannot be built, the failure code is still answered.
  try {
    SetErrorInfo(ErrorInfo{ToWide(error.what()), source, interface});
  } catch (...) {
  }
  return code;
}

}  // namespace pelmora::com
