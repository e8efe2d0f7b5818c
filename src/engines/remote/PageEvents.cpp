// Page events reported by our world in the page, delivered
// to the handler properties and sinks of the element, its ancestors (for
// events that bubble) and the document, with the event object current on the
// window while they run. A link's click and a form's submission wait in the
// page until the sinks have answered.
#include "engines/remote/PageEvents.h"

#include "engines/remote/Element.h"
#include "engines/remote/Frame.h"
#include "engines/remote/Navigation.h"
#include "platform/com/WideText.h"
#include "platform/dom/EventHandler.h"
#include "platform/dom/Events.h"
#include "platform/dom/WindowState.h"

namespace pelmora::remote {

namespace {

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

// WindowStateChanged when the tab was shown or hidden (and when first told).
void FireWindowState(TFrame& top, bool visible) {
  if (top.shownInWindow == visible) return;
  top.shownInWindow = visible;
  std::vector<Variant> args{
      Variant(visible ? dom::OLECMDIDF_WINDOWSTATE_USERVISIBLE | dom::OLECMDIDF_WINDOWSTATE_ENABLED
                      : dom::OLECMDIDF_WINDOWSTATE_ENABLED),
      Variant(dom::OLECMDIDF_WINDOWSTATE_USERVISIBLE | dom::OLECMDIDF_WINDOWSTATE_ENABLED)};
  top.Events().Fire(dom::DISPID_WINDOWSTATECHANGED, args);
}

}  // namespace

void DeliverPageEvent(TFrame& frame, const std::string& payloadText) {
  if (frame.Detached() || !frame.CurrentDocument()) return;
  ComPtr<TFrame> keepFrame(&frame);
  ComPtr<TDocument> document(frame.CurrentDocument());
  // The sinks read the page as the writes made before the event left it;
  // a write the page refused does not keep the event from the sinks.
  try {
    document->Flush();
  } catch (const std::exception&) {
  }
  Json payload = Json::parse(payloadText, nullptr, false);
  if (!payload.is_object()) return;
  std::string type = payload.value("type", std::string());
  if (type == "visibility") {
    if (!frame.ParentFrame()) FireWindowState(frame, payload.value("visible", true));
    return;
  }
  if (type == "navigate") {
    if (auto token = payload.value("hold", std::int64_t{0}))
      DeliverHeldNavigation(frame, *document, token,
                            com::ToWide(payload.value("url", std::string())));
    return;
  }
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
  // Our world tells which events are not the user's (the page's script made them).
  auto object = com::MakeObject<TEventObj>(ComPtr<dom::IHTMLElement>(nodes.front().get()),
                                           com::ToWide(type), payload.value("user", true));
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
    if (go) frame.AwaitReleasedNavigation();
  }
}

void DeliverHeldNavigation(TFrame& frame, TDocument& document, std::int64_t token,
                           const std::u16string& url) {
  ComPtr<TFrame> keepFrame(&frame);
  ComPtr<TDocument> keepDocument(&document);
  bool go =
      !RefusesFile(frame, &frame, url) && FireBeforeNavigate(frame, url, 0, std::nullopt, u"");
  if (document.Closed()) return;
  document.RunOne(Json::array({"release", 0, token, go}));
  if (!go || frame.Detached()) return;
  // Its request comes as an event of this thread, after this.
  frame.announced = TFrame::Announced{url, std::nullopt, u""};
  frame.navigating = true;
  frame.navigationRoot = true;
  frame.loadError.clear();
  frame.AwaitReleasedNavigation();
}

}  // namespace pelmora::remote
