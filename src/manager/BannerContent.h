#pragma once
// The banner's content: nothing unless a banner file is configured; then the
// first configured kind that the request accepts (GIF, JPEG, text lines),
// read from its file, with the banner link as the hint a click opens.
#include "manager/Sqlite.h"
#include "platform/com/Variant.h"

namespace pelmora::manager {

// An empty variant when there is no content for the request.
com::Variant BannerReply(TDatabase& db, const com::Variant& request);

}  // namespace pelmora::manager
