#include "bho/DocumentListener.h"

#include "bho/EmbeddedBrowsers.h"

namespace pelmora::bho {

THTMLDocSink::THTMLDocSink() : DocumentEvents(dom::MakeEventSink(dom::DIID_HTMLDocumentEvents)) {
  DocumentEvents->Route(dom::DISPID_ONCLICK, [this](std::span<com::Variant>) {
    Relay(OnClick);
    return com::Variant(true);  // the click's default action goes on
  });
  DocumentEvents->Route(dom::DISPID_ONMOUSEDOWN, [this](std::span<com::Variant>) {
    Relay(OnMouseDown);
    return com::Variant();
  });
  DocumentEvents->Route(dom::DISPID_ONMOUSEUP, [this](std::span<com::Variant>) {
    Relay(OnMouseUp);
    return com::Variant();
  });
}

THTMLDocSink::~THTMLDocSink() { DocumentEvents->Disconnect(); }

void THTMLDocSink::Connect(const ComPtr<dom::IHTMLDocument2>& document) {
  if (!DocumentEvents->Connect(ComPtr<com::IUnknown>(document.get())))
    throw com::OleException("the document raises no document events", com::CONNECT_E_NOCONNECTION);
  document_ = document;
}

void THTMLDocSink::Relay(const TEventCallback& callback) {
  if (!callback || !document_) return;
  // The callback may rebuild the listener and free this sink: work on copies.
  TEventCallback call = callback;
  try {
    auto event = document_->ParentWindow()->Event();
    call(event);
  } catch (const std::exception&) {
    // The page's events never carry the system's failures back.
  }
}

TEventCallback THTMLDocListener::RelayTo(TEventCallback THTMLDocListener::*callback) {
  return [this, callback](const ComPtr<dom::IHTMLEventObj>& event) {
    if (TEventCallback call = this->*callback) call(event);
  };
}

void THTMLDocListener::Attach(const ComPtr<dom::IWebBrowser2>& browser) {
  auto document = browser->Document().query<dom::IHTMLDocument2>();
  if (!document) return;
  auto sink = std::make_unique<THTMLDocSink>();
  sink->SetOnClick(RelayTo(&THTMLDocListener::OnClick));
  sink->SetOnMouseDown(RelayTo(&THTMLDocListener::OnMouseDown));
  sink->SetOnMouseUp(RelayTo(&THTMLDocListener::OnMouseUp));
  THTMLDocSink& added = *Sinks.emplace_back(std::move(sink));
  added.Connect(document);
  std::vector<ComPtr<dom::IWebBrowser2>> nested;
  try {
    nested = EmbeddedBrowsers(ComPtr<com::IUnknown>(document.get()));
  } catch (const std::exception&) {
    return;  // a document without a container embeds nothing
  }
  for (const auto& frame : nested) {
    try {
      Attach(frame);
    } catch (const std::exception&) {
      // One frame that cannot be listened to does not stop its siblings.
    }
  }
}

void THTMLDocListener::Rebuild() {
  Clear();
  if (!RootBrowser) return;
  try {
    Attach(RootBrowser);
  } catch (const std::exception&) {
    // The listener stays usable with the sinks attached so far.
  }
}

}  // namespace pelmora::bho
