#pragma once
// The standard exception family of the system and the error class of
// component servers (OLE errors), which carries a result code, a source, a
// help file and a help context.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/com/HResult.h"

namespace pelmora::com {

// Base of every error the system raises. Messages are UTF-8.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string message() const { return what(); }
};

class OleException : public Exception {
 public:
  OleException(const std::string& message, HRESULT errorCode, std::string source = {},
               std::string helpFile = {}, std::int32_t helpContext = 0)
      : Exception(message),
        errorCode_(errorCode),
        source_(std::move(source)),
        helpFile_(std::move(helpFile)),
        helpContext_(helpContext) {}

  HRESULT errorCode() const { return errorCode_; }
  const std::string& source() const { return source_; }
  const std::string& helpFile() const { return helpFile_; }
  std::int32_t helpContext() const { return helpContext_; }

 private:
  HRESULT errorCode_;
  std::string source_;
  std::string helpFile_;
  std::int32_t helpContext_;
};

// Raises an OleException for a failed result; does nothing on success.
void CheckResult(HRESULT hr, const char* what);

}  // namespace pelmora::com
