/*
 * Turns a failed result into an OleException that carries the code and its name.
 */
#include "platform/com/Exception.h"

namespace pelmora::com {

void CheckResult(HRESULT hr, const char* what) {
  if (Failed(hr)) throw OleException(std::string(what) + " failed: " + HResultName(hr), hr);
}

}  // namespace pelmora::com
