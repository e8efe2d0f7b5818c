/*
 * Gathers hyperlinks into one vector by walking a document's A elements, then its AREA elements,
 * then recursing into each embedded browser's document. CollectTag is generic over the link
 * interface and a reader lambda that returns text and address. Failures are caught at three
 * levels: per element, per frame and for the whole document, and each level keeps what was
 * appended before it failed.
 */
#include "bho/Hyperlinks.h"

#include "bho/EmbeddedBrowsers.h"

namespace pelmora::bho {

namespace {

// Appends one link per element of the tag; `read` gives text and address.
template <class Link, class Read>
void CollectTag(const ComPtr<dom::IHTMLElementCollection>& all, const std::u16string& tag,
                THyperlinks& links, Read read) {
  // The length is read once, before the loop.
  auto elements = all->Tags(tag);
  std::int32_t length = elements->Length();
  for (std::int32_t i = 0; i < length; ++i) {
    try {
      auto element = elements->Item(i);
      auto link = element.query<Link>();
      // An element that does not expose the expected link interface is skipped without an entry.
      if (!link) continue;
      auto [text, href] = read(element, link);
      links.push_back(THyperlink{element, std::move(text), std::move(href)});
    } catch (const std::exception&) {
      // skip this link
    }
  }
}

}  // namespace

void CollectHyperlinks(const ComPtr<dom::IHTMLDocument2>& document, THyperlinks& links) {
  try {
    auto all = document->All();
    CollectTag<dom::IHTMLAnchorElement>(all, u"a", links, [](auto& element, auto& anchor) {
      return std::pair{element->InnerText(), anchor->Href()};
    });
    CollectTag<dom::IHTMLAreaElement>(all, u"area", links, [](auto&, auto& area) {
      return std::pair{area->Alt(), area->Href()};
    });
    // Links of nested documents are appended after the host document's own. A frame whose document
    // is not an IHTMLDocument2 adds nothing.
    for (const auto& frame : EmbeddedBrowsers(ComPtr<com::IUnknown>(document.get()))) {
      try {
        if (auto nested = frame->Document().query<dom::IHTMLDocument2>())
          CollectHyperlinks(nested, links);
      } catch (const std::exception&) {
        // skip this frame
      }
    }
  } catch (const std::exception&) {
    // what was gathered stays
  }
}

}  // namespace pelmora::bho
