#pragma once
// A browser of a remote-controlled engine: a tab's top-level browser (with
// a window handle) or the browser of a frame inside it. It keeps its frame's
// current document, its children and its navigation state; the engine's
// subclass says how it navigates, stops, reaches its page's world and
// whether its browser is still there. The navigation events are raised
// through the top-level browser (Navigation.h).
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engines/remote/Document.h"
#include "engines/remote/PageWorld.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/OleInterfaces.h"
#include "platform/dom/Browser.h"
#include "platform/dom/Events.h"
#include "platform/win/MessageLoop.h"

namespace pelmora::remote {

using PostBody = std::optional<std::vector<std::uint8_t>>;

class TFrame
    : public com::Object<dom::IWebBrowser2, com::IConnectionPointContainer, com::IServiceProvider> {
 public:
  // A navigation our own Navigate announced already (BeforeNavigate2 raised):
  // the request that comes for it is let through with its body and headers.
  struct Announced {
    std::u16string url;
    PostBody body;
    std::u16string headers;
  };

  TFrame(win::TMessageLoop& loop, TFrame* parent);

  // --- engine side ---
  win::TMessageLoop& Loop() { return loop_; }
  TFrame* ParentFrame() const { return parent_; }
  TFrame* TopFrame();
  TDocument* CurrentDocument() const { return document_.get(); }
  // The frame shows a new page.
  void ShowDocument(const std::u16string& url, const std::u16string& name);
  std::vector<TFrame*> ChildFrames() const;
  // The subframes as the engine's own browsers.
  template <class Browser>
  std::vector<Browser*> ChildFramesAs() const {
    std::vector<Browser*> frames;
    for (TFrame* frame : ChildFrames()) frames.push_back(static_cast<Browser*>(frame));
    return frames;
  }
  void AddFrame(ComPtr<TFrame> frame) { frames_.push_back(std::move(frame)); }
  // A subframe placed before one of the others (null: after them all).
  void InsertFrame(ComPtr<TFrame> frame, TFrame* before);
  void RemoveFrame(TFrame* frame);
  // The frame went away (or the tab closed): every member fails from now on.
  void Detach();
  bool Detached() const { return detached_; }
  const std::u16string& FrameName() const { return name_; }
  com::TConnectionPoint& Events() { return *points_.Get(dom::DIID_DWebBrowserEvents2); }
  // Sends the writes the documents of this frame and its subframes still
  // hold queued (a page that went takes its writes with it).
  void FlushWrites();
  // Throws kElementGone once the browser is detached or the engine's
  // browser is gone.
  void CheckLive() const;

  // Navigation state, kept by the engine.
  std::optional<Announced> announced;
  std::string heldRequest;  // the held request of the running navigation
  bool navigating = false;  // from the request until the load completes
  // A link or submission let go after the sinks: its navigation starts in a
  // later task of the page, so the frame counts as busy until it does or
  // this time has passed.
  std::chrono::steady_clock::time_point releasedUntil;
  // Counts the frame busy for the short while a navigation the page was
  // just let go on, or told to make, may take to start.
  void AwaitReleasedNavigation();
  bool navigationRoot = false;  // this frame's navigation raises DownloadComplete
  bool completed = false;       // DocumentComplete raised for the current page
  bool refreshing = false;      // the page asked for a refresh (dropped if it fails)
  // The page's own navigation request is held while the sinks hear
  // BeforeNavigate2: a browser that answers no call into the frame's pages
  // until it is let go (Chromium) sets this, so such calls fail at once
  // (Leaving) instead of waiting.
  bool holdingPageRequest = false;
  // Whether calls into the page of this frame or of a frame above it must
  // fail at once: a request is held, or, on a browser whose calls wait for
  // a navigation that started, one was let go and its request has not come
  // (it waits for this thread, which would wait for the call).
  bool Leaving() const;
  std::u16string loadError;
  // Whether the tab's window shows it (a top-level browser), once its page told.
  std::optional<bool> shownInWindow;
  // The timer that completes a parsed page whose subresources hang.
  win::TimerId loadBound = 0;

  // --- IWebBrowser2 ---
  ComPtr<com::IUnknown> Document() override;
  std::u16string LocationURL() override;
  std::u16string LocationName() override;
  std::uintptr_t HWND() override;
  bool Visible() override;
  void SetVisible(bool visible) override;
  bool Busy() override;
  bool TopLevelContainer() override;
  ComPtr<dom::IWebBrowser2> ParentBrowser() override;
  Variant GetProperty(const std::u16string& name) override;
  void PutProperty(const std::u16string& name, const Variant& value) override;
  void Navigate(const std::u16string& url, const Variant& flags, const Variant& targetFrameName,
                const Variant& postData, const Variant& headers) override;
  void Stop() override;

  // --- IConnectionPointContainer ---
  com::HRESULT FindConnectionPoint(const com::IID& iid,
                                   ComPtr<com::IConnectionPoint>* point) override;
  // The web browser service is the tab's top-level browser.
  com::HRESULT QueryService(const com::Guid& service, const com::IID& iid, void** out) override;

 protected:
  ~TFrame() override;
  // Why the engine's browser is gone (quit, died); empty while it runs.
  virtual std::string EngineGone() const = 0;
  // Whether the browser holds calls into a page from the start of its
  // frame's navigation until it ends.
  virtual bool CallsWaitForNavigation() const { return false; }
  // The world of the page the frame shows now.
  virtual std::unique_ptr<IPageWorld> MakeWorld() = 0;
  virtual void NavigateFrame(const std::u16string& url, std::int32_t flags,
                             const std::u16string& target, PostBody body,
                             const std::u16string& headers) = 0;
  virtual void StopLoading() = 0;

 private:
  win::TMessageLoop& loop_;
  TFrame* parent_;
  bool detached_ = false;
  std::u16string name_;
  std::u16string url_;
  std::uintptr_t window_ = 0;
  bool visible_ = true;
  ComPtr<TDocument> document_;
  std::vector<ComPtr<TFrame>> frames_;
  std::map<std::u16string, Variant> properties_;
  com::TConnectionPoints points_;
};

}  // namespace pelmora::remote
