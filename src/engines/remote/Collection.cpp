/*
 * Implements the remote engine's live element collection. The node references come from the source
 * callback and are cached until the document's change counter moves. Items become element handles
 * through the document. Tags builds a new collection over the same source with a lower-cased tag
 * filter.
 */
#include "engines/remote/Collection.h"

#include "engines/remote/AsciiText.h"
#include "engines/remote/Element.h"
#include "platform/com/WideText.h"

namespace pelmora::remote {

TElementCollection::TElementCollection(ComPtr<TDocument> document, Source source,
                                       std::optional<std::u16string> tagFilter)
    : document_(std::move(document)),
      source_(std::move(source)),
      tagFilter_(std::move(tagFilter)) {}

const std::vector<TNodeRef>& TElementCollection::Nodes() {
  // The cache is used only when it was read at the current change count; readAt_ stays empty until
  // the first read, so the first call always fetches.
  if (readAt_ && *readAt_ == document_->PageChanges()) return nodes_;
  auto refs = document_->Refs(source_(*document_));
  if (tagFilter_)
    std::erase_if(refs, [&](const TNodeRef& node) { return node.tag != *tagFilter_; });
  nodes_ = std::move(refs);
  readAt_ = document_->PageChanges();
  return nodes_;
}

std::int32_t TElementCollection::Length() { return static_cast<std::int32_t>(Nodes().size()); }

ComPtr<dom::IHTMLElement> TElementCollection::Item(std::int32_t index) {
  const auto& nodes = Nodes();
  // Negative or past-the-end indexes answer null rather than throwing.
  if (index < 0 || static_cast<std::size_t>(index) >= nodes.size()) return nullptr;
  return ComPtr<dom::IHTMLElement>(document_->Handle(nodes[index]).get());
}

ComPtr<dom::IHTMLElementCollection> TElementCollection::Tags(const std::u16string& tagName) {
  // The new collection shares the source, so it stays live with the page; it does not carry over
  // this collection's own filter.
  return ComPtr<dom::IHTMLElementCollection>(
      com::MakeObject<TElementCollection>(document_, source_, AsciiLower(tagName)).get());
}

ComPtr<dom::IHTMLElementCollection> MakeCollection(ComPtr<TDocument> document,
                                                   TElementCollection::Source source) {
  return ComPtr<dom::IHTMLElementCollection>(
      com::MakeObject<TElementCollection>(std::move(document), std::move(source)).get());
}

}  // namespace pelmora::remote
