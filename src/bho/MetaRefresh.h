#pragma once
// A page's immediate refresh: the first META element of the document, when
// it is a "refresh" whose delay is 0, and the address it names.
#include <optional>
#include <string>

#include "platform/dom/Dom.h"

namespace pelmora::bho {

struct TRefreshContent {
  int Delay = 1;
  std::string Url;
};

// Splits "delay; url=address" at every "," and ";" and the second piece at
// "=": fewer than two pieces give delay 1 and no address. Throws when the
// delay is no integer.
TRefreshContent ParseRefreshContent(const std::string& content);

// The address of an immediate refresh, or none. Throws when the document's
// first META element is a refresh whose delay is no integer.
std::optional<std::string> GetMetaRefreshUrl(const com::ComPtr<dom::IHTMLDocument2>& document);

}  // namespace pelmora::bho
