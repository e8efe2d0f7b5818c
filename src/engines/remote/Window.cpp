/*
 * Once Close has run, Document and Event throw kElementGone, FindConnectionPoint answers
 * CO_E_OBJNOTCONNECTED and FireLoad does nothing.
 */
#include "engines/remote/Window.h"

#include "engines/remote/Document.h"
#include "platform/dom/DomError.h"
#include "platform/dom/Events.h"

namespace pelmora::remote {

TWindow::TWindow(TDocument* document) : document_(document) {
  // Registered here so that FireLoad's Get of the same id finds a point to fire on.
  points_.Add(dom::DIID_HTMLWindowEvents);
}

ComPtr<dom::IHTMLDocument2> TWindow::Document() {
  if (!document_) dom::ThrowDomError(dom::kElementGone, "the window's page is gone");
  return ComPtr<dom::IHTMLDocument2>(document_);
}

ComPtr<dom::IHTMLEventObj> TWindow::Event() {
  if (!document_) dom::ThrowDomError(dom::kElementGone, "the window's page is gone");
  // The last pushed event is the one being delivered; with none pushed the answer is null.
  return events_.empty() ? nullptr : ComPtr<dom::IHTMLEventObj>(events_.back().get());
}

void TWindow::FireLoad() {
  if (!document_) return;
  // The load event has no source element and is marked trusted; sinks that call Event while Fire
  // runs get this object, and PopEvent drops it afterwards.
  PushEvent(com::MakeObject<TEventObj>(nullptr, u"load", true));
  points_.Get(dom::DIID_HTMLWindowEvents)->Fire(dom::DISPID_ONLOAD);
  PopEvent();
}

void TWindow::Close() {
  document_ = nullptr;
  events_.clear();
  points_.Clear();
}

com::HRESULT TWindow::FindConnectionPoint(const com::IID& iid,
                                          ComPtr<com::IConnectionPoint>* point) {
  if (!document_) return com::CO_E_OBJNOTCONNECTED;
  return points_.Find(iid, point);
}

}  // namespace pelmora::remote
