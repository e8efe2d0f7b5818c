#pragma once
// A browser of a Chromium tab: the tab's own (top-level, with a window
// handle) or the one of a frame inside it, same-site or out of process,
// named by its frame id and reached through the session that owns it.
#include <string>

#include "engines/chromium/DevTools.h"
#include "engines/remote/Frame.h"

namespace pelmora::chromium {

using com::ComPtr;
using com::Variant;
using remote::PostBody;
using remote::TDocument;

class TTab;

class TBrowser final : public remote::TFrame {
 public:
  TBrowser(TTab* tab, TBrowser* parent, std::string frameId, std::string sessionId);

  TTab* Tab() const { return tab_; }
  TBrowser* Parent() const { return static_cast<TBrowser*>(ParentFrame()); }
  TBrowser* Top() { return static_cast<TBrowser*>(TopFrame()); }
  std::vector<TBrowser*> Frames() const { return ChildFramesAs<TBrowser>(); }
  const std::string& FrameId() const { return frameId_; }
  const std::string& SessionId() const { return sessionId_; }
  void SetSessionId(std::string sessionId) { sessionId_ = std::move(sessionId); }
  // A protocol call in the session that owns this frame.
  Json Call(const std::string& method, const Json& params = Json::object());

 protected:
  std::string EngineGone() const override;
  bool CallsWaitForNavigation() const override { return true; }
  std::unique_ptr<remote::IPageWorld> MakeWorld() override;
  void NavigateFrame(const std::u16string& url, std::int32_t flags, const std::u16string& target,
                     PostBody body, const std::u16string& headers) override;
  void StopLoading() override;

 private:
  TTab* tab_;
  std::string frameId_;
  std::string sessionId_;
};

}  // namespace pelmora::chromium
