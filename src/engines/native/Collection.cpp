/*
 * Keeps a cached list of elements that a Source callback fills. Each read through Elements refills
 * the list when the document's TreeVersion has moved since the last fill. Length, Item and Tags
 * first call the document's URL so that a closed document throws. Tags chains a new collection
 * onto this one, filtering its current elements by tag.
 */
#include "engines/native/Collection.h"

#include "engines/native/Text.h"

namespace pelmora::native {

// The collection holds the document and keepAlive for its whole life, so the Source may read from
// them freely.
TElementCollection::TElementCollection(ComPtr<TDocument> document, ComPtr<com::IUnknown> keepAlive,
                                       Source source)
    : document_(std::move(document)),
      keepAlive_(std::move(keepAlive)),
      source_(std::move(source)) {}

const std::vector<TElement*>& TElementCollection::Elements() {
  // A closed document yields an empty list without running the Source, whose elements may be gone.
  if (document_->Closed()) {
    cache_.clear();
    return cache_;
  }
  // `filled_` forces the first fill even when the tree version still equals the initial 0.
  if (!filled_ || version_ != document_->TreeVersion()) {
    cache_.clear();
    source_(cache_);
    version_ = document_->TreeVersion();
    filled_ = true;
  }
  return cache_;
}

std::int32_t TElementCollection::Length() {
  // Called only for its check; the URL itself is discarded.
  document_->URL();  // throws for a closed document
  return static_cast<std::int32_t>(Elements().size());
}

ComPtr<IHTMLElement> TElementCollection::Item(std::int32_t index) {
  document_->URL();
  const auto& elements = Elements();
  // A negative or past-the-end index gives null rather than throwing.
  if (index < 0 || static_cast<std::size_t>(index) >= elements.size()) return nullptr;
  return AsHandle(elements[static_cast<std::size_t>(index)]);
}

ComPtr<IHTMLElementCollection> TElementCollection::Tags(const std::u16string& tagName) {
  document_->URL();
  // Tags are matched in lower case, so "DIV" and "div" select the same elements.
  auto tag = AsciiLower(tagName);
  // The lambda holds this collection, so the derived list re-reads the base and follows its
  // refreshes.
  ComPtr<TElementCollection> base(this);
  return MakeCollection(*document_, ComPtr<IHTMLElementCollection>(this),
                        [base, tag](std::vector<TElement*>& out) {
                          for (TElement* element : base->Elements())
                            if (element->Tag() == tag) out.push_back(element);
                        });
}

// Takes a reference to the document and wraps it in a ComPtr, so the new collection keeps the
// document alive.
ComPtr<IHTMLElementCollection> MakeCollection(TDocument& document, ComPtr<com::IUnknown> keepAlive,
                                              TElementCollection::Source source) {
  return com::MakeObject<TElementCollection>(ComPtr<TDocument>(&document), std::move(keepAlive),
                                             std::move(source));
}

}  // namespace pelmora::native
