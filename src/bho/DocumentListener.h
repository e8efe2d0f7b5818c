#pragma once
// Sees every click, mouse-down and mouse-up in the window's page, frames and
// inline frames included: one sink on the document of the top browser and of
// every browser nested in it, relaying the window's current event object.
#include <functional>
#include <memory>
#include <vector>

#include "platform/dom/Dom.h"
#include "platform/dom/EventSink.h"

namespace pelmora::bho {

using com::ComPtr;
using TEventCallback = std::function<void(const ComPtr<dom::IHTMLEventObj>& event)>;

class THTMLDocSink {
 public:
  THTMLDocSink();
  // Disconnects from its document.
  ~THTMLDocSink();
  THTMLDocSink(const THTMLDocSink&) = delete;
  THTMLDocSink& operator=(const THTMLDocSink&) = delete;

  void SetOnClick(TEventCallback callback) { OnClick = std::move(callback); }
  void SetOnMouseDown(TEventCallback callback) { OnMouseDown = std::move(callback); }
  void SetOnMouseUp(TEventCallback callback) { OnMouseUp = std::move(callback); }
  // Throws when the document offers no document events.
  void Connect(const ComPtr<dom::IHTMLDocument2>& document);

 private:
  void Relay(const TEventCallback& callback);

  ComPtr<dom::TEventSink> DocumentEvents;
  TEventCallback OnClick;
  TEventCallback OnMouseUp;
  TEventCallback OnMouseDown;
  ComPtr<dom::IHTMLDocument2> document_;
};

class THTMLDocListener {
 public:
  void SetRootBrowser(ComPtr<dom::IWebBrowser2> browser) { RootBrowser = std::move(browser); }
  void SetOnClick(TEventCallback callback) { OnClick = std::move(callback); }
  void SetOnMouseDown(TEventCallback callback) { OnMouseDown = std::move(callback); }
  void SetOnMouseUp(TEventCallback callback) { OnMouseUp = std::move(callback); }

  // Drops every sink and attaches to the root browser's documents anew.
  void Rebuild();
  void Clear() { Sinks.clear(); }
  std::size_t SinkCount() const { return Sinks.size(); }

 private:
  void Attach(const ComPtr<dom::IWebBrowser2>& browser);
  TEventCallback RelayTo(TEventCallback THTMLDocListener::*callback);

  std::vector<std::unique_ptr<THTMLDocSink>> Sinks;
  ComPtr<dom::IWebBrowser2> RootBrowser;
  TEventCallback OnClick;
  TEventCallback OnMouseUp;
  TEventCallback OnMouseDown;
};

}  // namespace pelmora::bho
