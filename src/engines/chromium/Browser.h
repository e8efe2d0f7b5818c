#pragma once
// A browser of a Chromium tab: the tab's own (top-level, with a window
// handle) or the one of a frame inside it, same-site or out of process.
// It keeps its frame's current document and children; the navigation events
// are raised by the tab (TTab) through the top-level browser.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engines/chromium/Document.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/OleInterfaces.h"
#include "platform/dom/Browser.h"
#include "platform/dom/Events.h"

namespace pelmora::chromium {

class TTab;

class TBrowser final
    : public com::Object<dom::IWebBrowser2, com::IConnectionPointContainer, com::IServiceProvider> {
 public:
  // A navigation our own Navigate announced already (BeforeNavigate2 raised):
  // the request that comes for it is let through with its body and headers.
  struct Announced {
    std::u16string url;
    std::optional<std::vector<std::uint8_t>> body;
    std::u16string headers;
  };

  TBrowser(TTab* tab, TBrowser* parent, std::string frameId, std::string sessionId);

  // --- engine side ---
  TTab* Tab() const { return tab_; }
  TBrowser* Parent() const { return parent_; }
  TBrowser* Top();
  const std::string& FrameId() const { return frameId_; }
  const std::string& SessionId() const { return sessionId_; }
  void SetSessionId(std::string sessionId) { sessionId_ = std::move(sessionId); }
  // A protocol call in the session that owns this frame.
  Json Call(const std::string& method, const Json& params = Json::object());
  TDocument* CurrentDocument() const { return document_.get(); }
  // The frame shows a new page.
  void ShowDocument(const std::u16string& url, const std::u16string& name);
  std::vector<TBrowser*> Frames() const;
  void AddFrame(ComPtr<TBrowser> frame) { frames_.push_back(std::move(frame)); }
  void RemoveFrame(TBrowser* frame);
  // The frame went away (or the tab closed): every member fails from now on.
  void Detach();
  bool Detached() const { return tab_ == nullptr; }
  const std::u16string& FrameName() const { return name_; }
  com::TConnectionPoint& Events() { return *points_.Get(dom::DIID_DWebBrowserEvents2); }
  // Navigation state, kept by the tab.
  std::optional<Announced> announced;
  std::string heldRequest;  // the Fetch request of the running navigation
  bool navigating = false;  // from the request until the load completes
  // A link or submission let go after the sinks: its navigation starts in a
  // later task of the page, so the frame counts as busy until it does or
  // this time has passed.
  std::chrono::steady_clock::time_point releasedUntil;
  bool navigationRoot = false;  // this frame's navigation raises DownloadComplete
  bool completed = false;       // DocumentComplete raised for the current page
  bool refreshing = false;      // the page asked for a refresh (dropped if it fails)
  // The page's own navigation request is held while the sinks hear
  // BeforeNavigate2: Chromium answers no call into the frame's pages until
  // it is let go, so such calls fail at once (Leaving) instead of waiting.
  bool holdingPageRequest = false;
  bool Leaving() const;
  std::u16string loadError;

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

  // Throws kElementGone once the browser is detached or Chromium is gone.
  void CheckLive() const;

 protected:
  ~TBrowser() override;

 private:
  TTab* tab_;
  TBrowser* parent_;
  std::string frameId_;
  std::string sessionId_;
  std::u16string name_;
  std::u16string url_;
  std::uintptr_t window_ = 0;
  bool visible_ = true;
  ComPtr<TDocument> document_;
  std::vector<ComPtr<TBrowser>> frames_;
  std::map<std::u16string, Variant> properties_;
  com::TConnectionPoints points_;
};

}  // namespace pelmora::chromium
