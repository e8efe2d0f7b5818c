#pragma once
// The page's own refresh: the first META element whose http-equiv is
// "refresh", its content read as a browser reads it ("5; url=next.html").
#include <optional>
#include <string>

#include "engines/native/Document.h"

namespace pelmora::native {

struct TRefresh {
  long long delaySeconds = 0;
  std::u16string url;  // absolute; the document's own address when the content names none
};

std::optional<TRefresh> ParseRefreshContent(std::u16string_view content);
std::optional<TRefresh> FindMetaRefresh(TDocument& document);

}  // namespace pelmora::native
