#pragma once
// A live list of elements: it is computed again whenever the document's tree
// changed since the last look.
#include <functional>
#include <vector>

#include "engines/native/Document.h"
#include "engines/native/Element.h"

namespace pelmora::native {

class TElementCollection final : public com::Object<IHTMLElementCollection> {
 public:
  // Fills the list in document order.
  using Source = std::function<void(std::vector<TElement*>& out)>;

  // `keepAlive` holds the element or document the source reads from.
  TElementCollection(ComPtr<TDocument> document, ComPtr<com::IUnknown> keepAlive, Source source);

  std::int32_t Length() override;
  ComPtr<IHTMLElement> Item(std::int32_t index) override;
  ComPtr<IHTMLElementCollection> Tags(const std::u16string& tagName) override;

  const std::vector<TElement*>& Elements();

 private:
  ComPtr<TDocument> document_;
  ComPtr<com::IUnknown> keepAlive_;
  Source source_;
  std::vector<TElement*> cache_;
  std::uint64_t version_ = 0;
  bool filled_ = false;
};

ComPtr<IHTMLElementCollection> MakeCollection(TDocument& document, ComPtr<com::IUnknown> keepAlive,
                                              TElementCollection::Source source);

}  // namespace pelmora::native
