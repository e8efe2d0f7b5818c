// Page events reported by our isolated world through its binding, delivered
// to the handler properties and sinks of the element, its ancestors (for
// events that bubble) and the document, with the event object current on the
// window while they run. A link's click and a form's submission wait in the
// page until the sinks have answered.
#include "engines/chromium/Element.h"
#include "engines/chromium/IsolatedWorld.h"
#include "engines/chromium/Tab.h"
#include "platform/com/WideText.h"
#include "platform/dom/EventHandler.h"
#include "platform/dom/Events.h"
#include "platform/dom/WindowState.h"

namespace pelmora::chromium {

namespace {

// How long a released link or submission may take to start its navigation.
constexpr auto kReleasedNavigationWait = std::chrono::seconds(1);

struct TPageEventKind {
  const char* type;
  com::DISPID id;
  bool bubbles;
};

const TPageEventKind kPageEvents[] = {
    {"click", dom::DISPID_ONCLICK, true},
    {"mousedown", dom::DISPID_ONMOUSEDOWN, true},
    {"mouseup", dom::DISPID_ONMOUSEUP, true},
    {"change", dom::DISPID_ONCHANGE, true},
    {"submit", dom::DISPID_ONSUBMIT, false},
    {"reset", dom::DISPID_ONRESET, false},
    {"propertychange", dom::DISPID_ONPROPERTYCHANGE, false},
};

const com::IID* const kElementEventInterfaces[] = {
    &dom::DIID_HTMLElementEvents, &dom::DIID_HTMLFormElementEvents,
    &dom::DIID_HTMLInputTextElementEvents, &dom::DIID_HTMLSelectElementEvents,
    &dom::DIID_HTMLTextContainerEvents};

bool FireNodeSinks(TDocument& document, std::int64_t node, com::DISPID id) {
  bool goOn = true;
  if (auto* points = document.FindElementPoints(node))
    for (const com::IID* iid : kElementEventInterfaces)
      if (auto* point = points->Get(*iid))
        if (!point->Fire(id)) goOn = false;
  return goOn;
}

}  // namespace

void TTab::OnBindingCalled(const Event& event) {
  if (event.params.value("name", std::string()) != kEventBinding) return;
  auto context =
      contexts_.find({event.sessionId, event.params.value("executionContextId", std::int64_t{0})});
  if (context == contexts_.end()) return;
  TBrowser* browser = FindFrame(context->second);
  if (!browser || !browser->CurrentDocument()) return;
  ComPtr<TBrowser> keepBrowser(browser);
  ComPtr<TDocument> document(browser->CurrentDocument());
  // The sinks read the page as the writes made before the event left it;
  // a write the page refused does not keep the event from the sinks.
  try {
    document->Flush();
  } catch (const std::exception&) {
  }
  Json payload = Json::parse(event.params.value("payload", std::string()), nullptr, false);
  if (!payload.is_object()) return;
  if (payload.value("type", std::string()) == "visibility") {
    if (browser == top_.get()) FireWindowState(payload.value("visible", true));
    return;
  }
  std::string type = payload.value("type", std::string());
  const TPageEventKind* kind = nullptr;
  for (const auto& known : kPageEvents)
    if (type == known.type) kind = &known;
  if (!kind) return;
  std::vector<TNodeRef> path = document->Refs(payload.value("path", Json::array()));
  if (path.empty() || !path.front().id) return;
  if (!kind->bubbles) path.resize(1);
  // Handles for the path, so that the handlers and sinks find the elements.
  std::vector<ComPtr<TElement>> nodes;
  for (const auto& node : path) nodes.push_back(document->Handle(node));
  auto object =
      com::MakeObject<TEventObj>(ComPtr<dom::IHTMLElement>(nodes.front().get()), com::ToWide(type));
  auto handlerName = u"on" + com::ToWide(type);
  bool goOn = true;
  document->WindowObject().PushEvent(object);
  for (const auto& node : nodes) {
    if (document->Closed()) break;
    auto& handlers = document->Handlers(node->NodeId());
    if (auto handler = handlers.find(handlerName); handler != handlers.end())
      if (!dom::CallEventHandler(handler->second)) goOn = false;
    if (document->Closed()) break;
    if (!FireNodeSinks(*document, node->NodeId(), kind->id)) goOn = false;
    if (object->CancelBubble()) break;
  }
  if (kind->bubbles && !object->CancelBubble() && !document->FireDocumentSinks(kind->id))
    goOn = false;
  document->WindowObject().PopEvent();
  // A link or a submission held for the sinks goes on unless one cancelled.
  if (auto token = payload.value("hold", std::int64_t{0}); token && !document->Closed()) {
    bool go = goOn && !object->Cancelled();
    document->RunOne(Json::array({"release", 0, token, go}));
    if (go) browser->releasedUntil = std::chrono::steady_clock::now() + kReleasedNavigationWait;
  }
}

void TTab::FireWindowState(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  std::vector<Variant> args{
      Variant(visible ? dom::OLECMDIDF_WINDOWSTATE_USERVISIBLE | dom::OLECMDIDF_WINDOWSTATE_ENABLED
                      : dom::OLECMDIDF_WINDOWSTATE_ENABLED),
      Variant(dom::OLECMDIDF_WINDOWSTATE_USERVISIBLE | dom::OLECMDIDF_WINDOWSTATE_ENABLED)};
  top_->Events().Fire(dom::DISPID_WINDOWSTATECHANGED, args);
}

}  // namespace pelmora::chromium
