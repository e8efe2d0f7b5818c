#pragma once
// The one error-reporting step of the system. Every routine of substance runs
// its body through Guarded(siteCode, ...): an error of the standard family
// leaves the routine with "\r\n>>" and the site code appended to its message,
// so an error reaching the top carries the chain of routines it passed,
// innermost first. EZrException and its descendants pass unchanged.
#include <cstdint>
#include <exception>
#include <string>
#include <type_traits>

#include "platform/com/Exception.h"

namespace pelmora {

using com::Exception;
using com::OleException;

// The system's own errors that keep their class while they travel.
class EZrException : public Exception {
 public:
  using Exception::Exception;
};

// An error with a one-byte code that survives the reporting step.
class TarnException : public Exception {
 public:
  TarnException(const std::string& message, std::uint8_t code) : Exception(message), code_(code) {}
  std::uint8_t code() const { return code_; }

 private:
  std::uint8_t code_;
};

inline constexpr const char* kSiteMarker = "\r\n>>";

// Returns only for an EZrException (the caller then re-raises it unchanged);
// otherwise raises the extended error: an OleException keeps its code,
// source, help file and context, a TarnException its code, and any other
// error of the standard family becomes a plain Exception.
void ReportError(const std::exception& error, int siteCode);

// Runs body() as the routine with the given site code.
template <class Body>
auto Guarded(int siteCode, Body&& body) -> std::invoke_result_t<Body> {
  try {
    return body();
  } catch (const std::exception& error) {
    ReportError(error, siteCode);
    throw;
  }
}

}  // namespace pelmora
