/*
 * Implements the native engine's window and its event object. The window keeps a stack of the
 * events being delivered, so Event answers the innermost one, and it has one connection point for
 * window events, through which FireLoad raises onload. Once the linked document is gone, asking
 * for the document or for a connection point fails.
 */
#include "engines/native/Window.h"

#include "engines/native/Document.h"
#include "platform/dom/DomError.h"
#include "platform/dom/Events.h"

namespace pelmora::native {

ComPtr<IHTMLElement> TEventObj::SrcElement() { return source_ ? AsHandle(source_.get()) : nullptr; }

TWindow::TWindow(DocumentLink document) : document_(std::move(document)) {
  points_.Add(dom::DIID_HTMLWindowEvents);
}

ComPtr<dom::IHTMLDocument2> TWindow::Document() {
  if (!document_->document) dom::ThrowDomError(dom::kElementGone, "the window's page is gone");
  return ComPtr<dom::IHTMLDocument2>(document_->document);
}

ComPtr<dom::IHTMLEventObj> TWindow::Event() {
  if (!document_->document) dom::ThrowDomError(dom::kElementGone, "the window's page is gone");
  // Answers the top of the stack, which is the innermost of nested deliveries, or null when no
  // event is being delivered.
  return events_.empty() ? nullptr : ComPtr<dom::IHTMLEventObj>(events_.back().get());
}

void TWindow::FireLoad() {
  // The load event has no source element, so its SrcElement answers null; it is current only while
  // the onload sinks run.
  auto event = com::MakeObject<TEventObj>(nullptr, u"load");
  PushEvent(event);
  points_.Get(dom::DIID_HTMLWindowEvents)->Fire(dom::DISPID_ONLOAD);
  PopEvent();
}

void TWindow::Close() {
  // Drops any events still on the stack and every sink.
  events_.clear();
  points_.Clear();
}

HRESULT TWindow::FindConnectionPoint(const IID& iid, ComPtr<com::IConnectionPoint>* point) {
  // A window whose page is gone hands out no connection points and answers the COM not-connected
  // error.
  if (!document_->document) return com::CO_E_OBJNOTCONNECTED;
  return points_.Find(iid, point);
}

}  // namespace pelmora::native
