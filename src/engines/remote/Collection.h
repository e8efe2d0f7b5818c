#pragma once
// A live list of elements of a remote page: read in one call and read
// again when the page changed in a way the engine did not foresee.
#include <functional>
#include <optional>
#include <vector>

#include "engines/remote/Document.h"
#include "platform/dom/Element.h"

namespace pelmora::remote {

class TElementCollection final : public com::Object<dom::IHTMLElementCollection> {
 public:
  // Answers the list as node references ([number, tag] each).
  using Source = std::function<Json(TDocument& document)>;

  TElementCollection(ComPtr<TDocument> document, Source source,
                     std::optional<std::u16string> tagFilter = std::nullopt);

  std::int32_t Length() override;
  ComPtr<dom::IHTMLElement> Item(std::int32_t index) override;
  ComPtr<dom::IHTMLElementCollection> Tags(const std::u16string& tagName) override;

 private:
  const std::vector<TNodeRef>& Nodes();

  ComPtr<TDocument> document_;
  Source source_;
  std::optional<std::u16string> tagFilter_;
  std::vector<TNodeRef> nodes_;
  std::optional<std::uint64_t> readAt_;
};

ComPtr<dom::IHTMLElementCollection> MakeCollection(ComPtr<TDocument> document,
                                                   TElementCollection::Source source);

}  // namespace pelmora::remote
