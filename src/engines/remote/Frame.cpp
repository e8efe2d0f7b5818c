/*
 * A frame keeps its document, its child frames and its navigation flags. Only the top-level frame
 * owns the window handle and visibility, which children reach through TopFrame. Every IWebBrowser2
 * member first calls CheckLive, so once the frame is detached or EngineGone gives a reason, they
 * throw kElementGone. ShowDocument and Detach both detach all children recursively and close the
 * current document. Detach also kills the load-bound timer, clears the parent and drops the
 * connection points.
 */
#include "engines/remote/Frame.h"

#include <algorithm>

#include <utility>

#include "platform/dom/DomError.h"
#include "platform/win/WindowHandle.h"

namespace pelmora::remote {

TFrame::TFrame(win::TMessageLoop& loop, TFrame* parent) : loop_(loop), parent_(parent) {
  // Only a top-level browser gets a window handle; a child's HWND answers the top's.
  if (!parent_) window_ = win::CreateWindowHandle(loop_);
  points_.Add(dom::DIID_DWebBrowserEvents2);
}

TFrame::~TFrame() {
  if (document_) document_->Close();
  if (window_) win::DestroyWindowHandle(window_);
}

void TFrame::CheckLive() const {
  if (detached_) dom::ThrowDomError(dom::kElementGone, "the browser is gone");
  // What was read before the browser went is not answered any more.
  if (auto reason = EngineGone(); !reason.empty()) dom::ThrowDomError(dom::kElementGone, reason);
}

void TFrame::AwaitReleasedNavigation() {
  // A loaded machine may take its time before the browser tells of the start.
  constexpr auto kReleasedNavigationWait = std::chrono::seconds(1);
  // Each call sets the time one second from now, replacing any earlier one.
  releasedUntil = std::chrono::steady_clock::now() + kReleasedNavigationWait;
}

bool TFrame::Leaving() const {
  // Walks up to the top, so a held request or a waiting announced navigation in any ancestor makes
  // calls here fail too.
  for (const TFrame* frame = this; frame; frame = frame->parent_)
    if (frame->holdingPageRequest || (frame->announced && frame->CallsWaitForNavigation()))
      return true;
  return false;
}

void TFrame::FlushWrites() {
  if (detached_) return;
  // Children flush first, and each catches its own failure, so one gone page does not keep the
  // others' writes back.
  for (TFrame* frame : ChildFrames()) frame->FlushWrites();
  if (!document_) return;
  try {
    document_->Flush();
  } catch (const std::exception&) {
    // A page that went takes its writes with it.
  }
}

TFrame* TFrame::TopFrame() {
  TFrame* top = this;
  while (top->parent_) top = top->parent_;
  return top;
}

void TFrame::ShowDocument(const std::u16string& url, const std::u16string& name) {
  // The children are moved out so that frames_ is empty for the new page, while each old child
  // stays alive until it is detached.
  auto frames = std::move(frames_);
  for (auto& frame : frames) frame->Detach();
  if (document_) document_->Close();
  // The old document is closed first, and the new one gets a fresh world from the subclass.
  document_ = com::MakeObject<TDocument>(this, url, MakeWorld());
  url_ = url;
  name_ = name;
  // DocumentComplete has yet to be raised for the new page.
  completed = false;
}

std::vector<TFrame*> TFrame::ChildFrames() const {
  std::vector<TFrame*> frames;
  // Detached children stay in frames_ until RemoveFrame, so they are filtered out here.
  for (const auto& frame : frames_)
    if (!frame->Detached()) frames.push_back(frame.get());
  return frames;
}

void TFrame::InsertFrame(ComPtr<TFrame> frame, TFrame* before) {
  // When before is null or not held, at is end and the frame goes last.
  auto at = std::find_if(frames_.begin(), frames_.end(),
                         [before](const ComPtr<TFrame>& held) { return held.get() == before; });
  frames_.insert(at, std::move(frame));
}

void TFrame::RemoveFrame(TFrame* frame) {
  std::erase_if(frames_, [frame](const ComPtr<TFrame>& held) { return held.get() == frame; });
}

void TFrame::Detach() {
  if (detached_) return;
  auto frames = std::move(frames_);
  for (auto& frame : frames) frame->Detach();
  if (document_) document_->Close();
  // std::exchange zeroes loadBound as the timer is killed, so no stale id is left behind.
  if (loadBound) loop_.KillTimer(std::exchange(loadBound, 0));
  detached_ = true;
  parent_ = nullptr;
  points_.Clear();
}

// --- IWebBrowser2 ---

ComPtr<com::IUnknown> TFrame::Document() {
  CheckLive();
  if (!document_) return nullptr;
  return ComPtr<com::IUnknown>(static_cast<dom::IHTMLDocument2*>(document_.get()));
}

std::u16string TFrame::LocationURL() {
  CheckLive();
  return url_;
}

std::u16string TFrame::LocationName() {
  CheckLive();
  std::u16string title;
  try {
    if (document_) title = document_->Title();
  } catch (const std::exception&) {
    // A page without our world (an error page): its address names it.
  }
  // An empty title, or one whose read threw, falls back to the address.
  return title.empty() ? url_ : title;
}

std::uintptr_t TFrame::HWND() {
  CheckLive();
  return TopFrame()->window_;
}

bool TFrame::Visible() {
  CheckLive();
  return TopFrame()->visible_;
}

void TFrame::SetVisible(bool visible) {
  CheckLive();
  TopFrame()->visible_ = visible;
}

bool TFrame::Busy() {
  CheckLive();
  // Answers only this frame's own navigating flag.
  return navigating;
}

bool TFrame::TopLevelContainer() {
  CheckLive();
  return parent_ == nullptr;
}

ComPtr<dom::IWebBrowser2> TFrame::ParentBrowser() {
  CheckLive();
  return parent_ ? ComPtr<dom::IWebBrowser2>(parent_) : nullptr;
}

Variant TFrame::GetProperty(const std::u16string& name) {
  CheckLive();
  auto found = properties_.find(name);
  return found == properties_.end() ? Variant() : found->second;
}

void TFrame::PutProperty(const std::u16string& name, const Variant& value) {
  CheckLive();
  properties_[name] = value;
}

void TFrame::Navigate(const std::u16string& url, const Variant& flags,
                      const Variant& targetFrameName, const Variant& postData,
                      const Variant& headers) {
  CheckLive();
  PostBody body;
  // Only a byte-array body is taken; other argument types turn into nullopt, 0 or empty strings.
  if (postData.type() == com::VarType::ByteArray) body = postData.asByteArray().bytes;
  NavigateFrame(url, flags.type() == com::VarType::Int32 ? flags.asInt32() : 0,
                targetFrameName.type() == com::VarType::String ? targetFrameName.asString() : u"",
                std::move(body), headers.type() == com::VarType::String ? headers.asString() : u"");
}

void TFrame::Stop() {
  CheckLive();
  StopLoading();
}

com::HRESULT TFrame::FindConnectionPoint(const com::IID& iid,
                                         ComPtr<com::IConnectionPoint>* point) {
  return points_.Find(iid, point);
}

com::HRESULT TFrame::QueryService(const com::Guid& service, const com::IID& iid, void** out) {
  if (!out) return com::E_POINTER;
  *out = nullptr;
  if (service != com::SID_SWebBrowserApp) return com::E_NOINTERFACE;
  // After Detach the parent is cleared, so a detached frame answers for itself.
  return (detached_ ? this : TopFrame())->QueryInterface(iid, out);
}

}  // namespace pelmora::remote
