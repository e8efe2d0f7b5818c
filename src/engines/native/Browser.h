#pragma once
// The embedded browser: one per top-level window and one nested in every
// FRAME and IFRAME of a page. A navigation raises BeforeNavigate2 at once
// (it may be cancelled) and loads on the window's thread in a posted task:
// the page, then its frames depth first, with the events in the fixed order
// (see platform/dom/Events.h). A zero-delay META refresh is followed after
// the page has loaded; when it fails the page stays. A page from the web
// never shows a local file: not in its frames, nor by a link, a form or a
// refresh; only a page opened from a file (or the window's owner) may go
// there.
#include <map>
#include <optional>
#include <string>

#include "engines/native/BrowserHost.h"
#include "engines/native/Document.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/OleInterfaces.h"
#include "platform/dom/Browser.h"

namespace pelmora::native {

// How many zero-delay refreshes in a row a window follows; a page that
// refreshes itself for ever would otherwise never finish loading.
inline constexpr int kMaxAutomaticRefreshes = 10;
// How deep frames nest; a frame that shows its own page would recurse.
inline constexpr int kMaxFrameDepth = 8;
// How many frames one load creates at most, whatever their nesting.
inline constexpr int kMaxFramesPerLoad = 64;

class TBrowser final
    : public com::Object<dom::IWebBrowser2, com::IConnectionPointContainer, com::IServiceProvider> {
 public:
  // A top-level browser owns a window handle; a frame's browser has a parent.
  TBrowser(TBrowserHost& host, TBrowser* parent, std::u16string frameName);

  // --- native side ---
  // Follows a link or submits a form of this browser's page to `target`.
  void NavigateFromPage(const std::u16string& url, const std::u16string& target,
                        const std::vector<std::uint8_t>& body, const std::u16string& headers);
  // Forgets the parent and closes the page: the frame's page was replaced.
  void Detach();
  TBrowser* Top();
  // The browser of the page this frame is in; null for a top-level browser.
  TBrowser* Parent() const { return parent_; }
  TDocument* CurrentDocument() const;
  // Why the last page could not be loaded (empty when it was).
  const std::u16string& LoadError() const { return loadError_; }
  const std::u16string& FrameName() const { return frameName_; }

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
  com::HRESULT FindConnectionPoint(const IID& iid, ComPtr<com::IConnectionPoint>* point) override;

  // --- IServiceProvider: the web browser service is the window's top-level browser ---
  com::HRESULT QueryService(const com::Guid& service, const IID& iid, void** out) override;

 protected:
  ~TBrowser() override;

 private:
  struct Navigation {
    TPageRequest request;
    std::int32_t flags = 0;
    bool refresh = false;  // a failure keeps the page
  };
  void CheckLive() const;
  // Whether this browser's page, or a page it is nested in, came from the web.
  bool InWebPage() const;
  // Whether this browser may not show `url` when `origin` (a page's browser,
  // or null for the window's owner) asks; raises NavigateError when so.
  bool Refuses(const std::u16string& url, const TBrowser* origin);
  void FireNavigateError(const std::u16string& url, std::int32_t status, const std::string& reason);
  // Finds the browser a target names; null for a new window.
  TBrowser* FindTarget(const std::u16string& target);
  TBrowser* FindFrame(const std::u16string& name);
  void StartNavigation(Navigation navigation, const TBrowser* origin);
  void OpenInNewWindow(const TPageRequest& request);
  bool FireBeforeNavigate(const TPageRequest& request, std::int32_t flags,
                          const std::u16string& target);
  void Fire(com::DISPID id, std::vector<Variant> args);
  void RunNavigation(std::uint64_t id);
  // Loads the page and its frames, raising the completion events; false when
  // the page could not be had and `keepOnFailure` kept the old one.
  bool LoadTree(const TPageRequest& request, int depth, bool keepOnFailure);
  // The page, or nothing (after NavigateError, with the reason in `failure`)
  // when it cannot be had.
  std::optional<TPage> FetchPage(const TPageRequest& request, std::u16string& failure);
  void ShowPage(const TPage& page);
  void LoadFrames(int depth);
  void FollowRefresh();

  TBrowserHost& host_;
  TBrowser* parent_;
  std::u16string frameName_;
  bool detached_ = false;
  std::uintptr_t window_ = 0;
  bool visible_ = true;
  ComPtr<com::IUnknown> document_;
  std::u16string url_;
  std::u16string loadError_;
  std::map<std::u16string, Variant> properties_;
  com::TConnectionPoints points_;
  std::optional<Navigation> pending_;
  std::uint64_t navigationId_ = 0;
  int refreshes_ = 0;
  // Its frame element sandboxes it (or the page it is in is sandboxed)
  // without letting it keep its origin: its documents' origins are opaque.
  bool sandboxed_ = false;
  int framesLeft_ = kMaxFramesPerLoad;  // of the load this browser runs
};

}  // namespace pelmora::native
