#pragma once
// The links of a document and of its frames: its A elements (inner text and
// address), then its AREA elements (alternative text and address), then those
// of each nested document in embedding order.
#include <string>
#include <vector>

#include "platform/dom/Dom.h"

namespace pelmora::bho {

using com::ComPtr;

struct THyperlink {
  ComPtr<dom::IHTMLElement> Element;
  std::u16string Text;
  std::u16string Href;
};

using THyperlinks = std::vector<THyperlink>;

// Appends the links; a link that fails is skipped, any other failure ends
// the collection quietly with what was gathered.
void CollectHyperlinks(const ComPtr<dom::IHTMLDocument2>& document, THyperlinks& links);

}  // namespace pelmora::bho
