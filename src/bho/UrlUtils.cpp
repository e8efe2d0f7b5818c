/*
 * Wraps the system URL combiner under Guarded and turns a failed or oversized result into an
 * exception.
 */
#include "bho/UrlUtils.h"

#include "common/ErrorReport.h"
#include "common/PageSiteCodes.h"
#include "platform/win/UrlCombine.h"

namespace pelmora::bho {

std::u16string CombineUrl(const std::u16string& base, const std::u16string& relative) {
  return Guarded(site::kCombineUrl, [&] {
    auto combined = win::CombineUrl(base, relative);
    // A result of 2048 characters or more is refused, as is a failed combine.
    if (!combined || combined->size() >= kCombinedUrlLimit)
      throw Exception("Error in InternetCombineUrl!");
    return *combined;
  });
}

}  // namespace pelmora::bho
