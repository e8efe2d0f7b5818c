/*
 * Implements the page document. Its tree, window and embedded frame browsers are reached through a
 * shared link, and Close nulls the link's document pointer to cut every handle at once. Lookups
 * such as the element list, ids, labels and the base address are cached and rebuilt only when the
 * change clock reports a relevant change since their stored version. Public interface methods call
 * CheckLive first, so after Close they throw a DOM error, except FindConnectionPoint, which
 * returns an error code.
 */
#include "engines/native/Document.h"

#include "engines/native/Browser.h"
#include "engines/native/Collection.h"
#include "engines/native/Text.h"
#include "platform/dom/DomError.h"
#include "platform/dom/Events.h"
#include "platform/win/UrlCombine.h"

namespace pelmora::native {

TDocument::TDocument(std::u16string url, std::u16string charset, TBrowser* browser)
    : link_(std::make_shared<TDocumentLink>()),
      url_(std::move(url)),
      charset_(std::move(charset)),
      browser_(browser) {
  // Set before the window is made, so the window's link already names this document.
  link_->document = this;
  window_ = com::MakeObject<TWindow>(link_);
  // Registers the one event interface that FireDocumentSinks fires through.
  points_.Add(dom::DIID_HTMLDocumentEvents);
}

// Close is safe to run again here, because it returns early once the link is cut.
TDocument::~TDocument() { Close(); }

void TDocument::Close() {
  // A null link document marks an already closed page, which makes Close idempotent.
  if (!link_->document) return;
  // A closed page keeps no listeners: sinks that hold their source would
  // otherwise keep the page alive.
  for (TElement* element : AllElements()) element->DropSinks();
  // Sinks are dropped while the tree is still reachable through AllElements, before the link and
  // caches are cleared.
  points_.Clear();
  link_->document = nullptr;
  // The window is closed after the link is cut, so it already sees the page as gone.
  window_->Close();
  active_.reset();
  // Each embedded browser is detached before the list is cleared, so no frame keeps pointing back
  // at this page.
  for (auto& embedded : embedded_)
    if (auto browser = embedded.object.query<dom::IWebBrowser2>())
      static_cast<TBrowser*>(browser.get())->Detach();
  embedded_.clear();
  all_.clear();
  ids_.clear();
  labels_.clear();
  browser_ = nullptr;
}

void TDocument::CheckLive() const {
  // After Close, the link's document is null, so every checked call throws kElementGone.
  if (!link_->document) dom::ThrowDomError(dom::kElementGone, "the page is gone");
}

void TDocument::SetRoot(ComPtr<TElement> root) {
  root_ = std::move(root);
  // Advancing the clock marks every tree-based cache as stale.
  changes_.TreeChanged();
}

const std::vector<TElement*>& TDocument::AllElements() {
  // Returns the cached list unless the clock shows a tree change since the last walk.
  if (!changes_.TreeChangedSince(allVersion_)) return all_;
  all_.clear();
  allVersion_ = changes_.Now();
  if (root_) {
    // Walks the tree in pre-order with an explicit stack of (element, next child index) pairs, so
    // deep trees do not recurse. Children entries with no element are skipped.
    std::vector<std::pair<TElement*, std::size_t>> stack{{root_.get(), 0}};
    root_->SourceIndexCache = 0;
    root_->SourceIndexVersion = allVersion_;
    all_.push_back(root_.get());
    while (!stack.empty()) {
      auto& [element, next] = stack.back();
      const auto& children = element->Children();
      while (next < children.size() && !children[next].element) ++next;
      if (next >= children.size()) {
        stack.pop_back();
        continue;
      }
      TElement* child = children[next++].element.get();
      // Each element's source index is its position in the list. For example, with html holding
      // head and body, html is 0, head is 1, and body comes after all of head's descendants.
      child->SourceIndexCache = static_cast<std::int32_t>(all_.size());
      child->SourceIndexVersion = allVersion_;
      all_.push_back(child);
      stack.push_back({child, 0});
    }
  }
  return all_;
}

TElement* TDocument::ElementById(std::u16string_view id) {
  // The id map is rebuilt only after a change involving an id attribute since the last build.
  if (changes_.AttributeChangedSince(idsVersion_, u"id")) {
    ids_.clear();
    // emplace leaves an existing key alone, so for a duplicate id the first element in document
    // order wins.
    for (TElement* element : AllElements())
      if (const auto* value = element->FindAttribute(u"id")) ids_.emplace(*value, element);
    idsVersion_ = changes_.Now();
  }
  auto it = ids_.find(std::u16string(id));
  return it == ids_.end() ? nullptr : it->second;
}

const std::vector<TElement*>& TDocument::LabelsFor(std::u16string_view id) {
  // Groups LABEL elements by their `for` value, each group in document order.
  if (changes_.AttributeChangedSince(labelsVersion_, u"for")) {
    labels_.clear();
    for (TElement* element : AllElements())
      if (element->Is(u"label"))
        if (const auto* value = element->FindAttribute(u"for")) labels_[*value].push_back(element);
    labelsVersion_ = changes_.Now();
  }
  // A static empty list lets a missing id return a reference without allocating.
  static const std::vector<TElement*> kNone;
  auto it = labels_.find(std::u16string(id));
  return it == labels_.end() ? kNone : it->second;
}

std::u16string TDocument::BaseURL() {
  CheckLive();
  // The cache holds until an href changes. The first call builds it because baseVersion_ starts at
  // 0.
  if (!changes_.AttributeChangedSince(baseVersion_, u"href")) return base_;
  base_ = url_;
  for (TElement* element : AllElements()) {
    // Only the first BASE element that has an href is used. If combining fails, the base stays the
    // document URL.
    if (const auto* href = element->Is(u"base") ? element->FindAttribute(u"href") : nullptr) {
      if (auto combined = win::CombineUrl(url_, TrimHtmlSpace(*href))) base_ = *combined;
      break;
    }
  }
  baseVersion_ = changes_.Now();
  return base_;
}

std::u16string TDocument::BaseTarget() {
  // Not cached: scans all elements for the first BASE that carries a target attribute.
  for (TElement* element : AllElements())
    if (element->Is(u"base") && element->HasAttribute(u"target")) return element->Attr(u"target");
  return {};
}

std::u16string TDocument::ResolveUrl(const std::u16string& relative) {
  auto combined = win::CombineUrl(BaseURL(), relative);
  // Returns an empty string when the address cannot be combined with the base.
  return combined ? *combined : std::u16string();
}

void TDocument::AddEmbedded(ComPtr<TElement> element, ComPtr<com::IUnknown> object) {
  embedded_.push_back({std::move(element), std::move(object)});
}

bool TDocument::FireDocumentSinks(com::DISPID id) {
  // Returns whatever the connection point reports, which is false when a sink cancelled.
  return points_.Get(dom::DIID_HTMLDocumentEvents)->Fire(id);
}

std::u16string TDocument::URL() {
  CheckLive();
  return url_;
}

std::u16string TDocument::Origin() {
  CheckLive();
  return origin_;
}

std::u16string TDocument::Charset() {
  CheckLive();
  return charset_;
}

std::u16string TDocument::Title() {
  CheckLive();
  for (TElement* element : AllElements())
    if (element->Is(u"title")) return CollapseWhiteSpace(element->TextContent());
  return {};
}

std::u16string TDocument::ReadyState() {
  CheckLive();
  return readyState_;
}

ComPtr<IHTMLElementCollection> TDocument::Filtered(bool (*keep)(TElement&)) {
  CheckLive();
  ComPtr<TDocument> self(this);
  // The lambda holds the document, so the collection needs no separate keepAlive and passes null.
  return MakeCollection(*this, nullptr, [self, keep](std::vector<TElement*>& out) {
    for (TElement* element : self->AllElements())
      if (keep(*element)) out.push_back(element);
  });
}

ComPtr<IHTMLElementCollection> TDocument::All() {
  return Filtered([](TElement&) { return true; });
}

ComPtr<IHTMLElementCollection> TDocument::Forms() {
  return Filtered([](TElement& element) { return element.Is(u"form"); });
}

ComPtr<IHTMLElementCollection> TDocument::Links() {
  return Filtered([](TElement& element) {
    return (element.Is(u"a") || element.Is(u"area")) && element.HasAttribute(u"href");
  });
}

// Only the root's direct children are searched, and the first BODY or FRAMESET wins.
TElement* TDocument::BodyElement() {
  if (!root_) return nullptr;
  for (const auto& child : root_->Children())
    if (child.element && (child.element->Is(u"body") || child.element->Is(u"frameset")))
      return child.element.get();
  return nullptr;
}

ComPtr<IHTMLElement> TDocument::Body() {
  CheckLive();
  TElement* body = BodyElement();
  return body ? AsHandle(body) : nullptr;
}

ComPtr<IHTMLElement> TDocument::ActiveElement() {
  CheckLive();
  // The focused element is returned only while its SourceIndex is non-negative; otherwise the body
  // is returned.
  if (active_ && active_->SourceIndex() >= 0) return AsHandle(active_.get());
  return Body();
}

ComPtr<dom::IHTMLWindow2> TDocument::ParentWindow() {
  CheckLive();
  return ComPtr<dom::IHTMLWindow2>(window_.get());
}

ComPtr<IHTMLElement> TDocument::CreateElement(const std::u16string& tagName) {
  CheckLive();
  auto tag = AsciiLower(TrimHtmlSpace(tagName));
  // The tag name is trimmed and lower-cased first, so a name made only of whitespace counts as
  // empty and is rejected.
  if (tag.empty()) dom::ThrowDomError(com::E_INVALIDARG, "an element needs a tag name");
  // The element shares the document link but is not attached to the tree until inserted.
  auto element = com::MakeObject<TElement>(link_, tag);
  return AsHandle(element.get());
}

std::uint64_t TDocument::MutationCount() {
  CheckLive();
  return changes_.Now();
}

std::vector<ComPtr<com::IUnknown>> TDocument::EnumObjects() {
  CheckLive();
  std::vector<ComPtr<com::IUnknown>> objects;
  for (auto& embedded : embedded_) objects.push_back(embedded.object);
  return objects;
}

HRESULT TDocument::FindConnectionPoint(const IID& iid, ComPtr<com::IConnectionPoint>* point) {
  // After Close this reports an error code instead of throwing like the checked methods.
  if (!link_->document) return com::CO_E_OBJNOTCONNECTED;
  return points_.Find(iid, point);
}

}  // namespace pelmora::native
