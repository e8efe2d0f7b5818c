/*
 * Runtime errors pass their own reason through; any other exception is wrapped as an internal
 * fault to report.
 */
#include "host/FailureText.h"

#include <stdexcept>

namespace pelmora::host {

std::string FailureText(const std::exception& error) {
  if (dynamic_cast<const std::runtime_error*>(&error)) return error.what();
  return std::string("an internal error of pelmora stopped it (") + error.what() +
         "); please report it";
}

}  // namespace pelmora::host
