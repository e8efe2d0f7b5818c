/*
 * Rethrows a caught error with the site code appended to its message, keeping its OLE or Tarn
 * exception class and those classes' extra data.
 */
#include "common/ErrorReport.h"

namespace pelmora {

namespace {
std::string Extended(const std::exception& error, int siteCode) {
  // Example: message "x" with code 12 becomes "x", then kSiteMarker, then "12".
  return std::string(error.what()) + kSiteMarker + std::to_string(siteCode);
}
}  // namespace

void ReportError(const std::exception& error, int siteCode) {
  // An EZrException is swallowed: the function returns without throwing.
  if (dynamic_cast<const EZrException*>(&error)) return;
  if (auto* ole = dynamic_cast<const OleException*>(&error)) {
    throw OleException(Extended(error, siteCode), ole->errorCode(), ole->source(), ole->helpFile(),
                       ole->helpContext());
  }
  if (auto* tarn = dynamic_cast<const TarnException*>(&error)) {
    throw TarnException(Extended(error, siteCode), tarn->code());
  }
  // Every other exception type is rethrown as a plain Exception, so its own class is not kept.
  throw Exception(Extended(error, siteCode));
}

}  // namespace pelmora
