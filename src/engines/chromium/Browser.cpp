#include "engines/chromium/Browser.h"

#include "engines/chromium/BrowserHost.h"
#include "engines/chromium/Tab.h"
#include "platform/dom/DomError.h"
#include "platform/dom/Events.h"
#include "platform/win/WindowHandle.h"

namespace pelmora::chromium {

TBrowser::TBrowser(TTab* tab, TBrowser* parent, std::string frameId, std::string sessionId)
    : tab_(tab), parent_(parent), frameId_(std::move(frameId)), sessionId_(std::move(sessionId)) {
  if (!parent_) window_ = win::CreateWindowHandle(tab->Host().Loop());
  points_.Add(dom::DIID_DWebBrowserEvents2);
}

TBrowser::~TBrowser() {
  if (document_) document_->Close();
  if (window_) win::DestroyWindowHandle(window_);
}

void TBrowser::CheckLive() const {
  if (!tab_) dom::ThrowDomError(dom::kElementGone, "the browser is gone");
  // What was read before Chromium went is not answered any more.
  auto& connection = tab_->Host().Connection();
  if (connection.Closed())
    dom::ThrowDomError(dom::kElementGone, "Chromium is gone: " + connection.CloseReason());
}

TBrowser* TBrowser::Top() {
  TBrowser* top = this;
  while (top->parent_) top = top->parent_;
  return top;
}

bool TBrowser::Leaving() const {
  for (const TBrowser* frame = this; frame; frame = frame->parent_)
    if (frame->holdingPageRequest) return true;
  return false;
}

Json TBrowser::Call(const std::string& method, const Json& params) {
  CheckLive();
  return tab_->Call(method, params, sessionId_);
}

void TBrowser::ShowDocument(const std::u16string& url, const std::u16string& name) {
  auto frames = std::move(frames_);
  for (auto& frame : frames) frame->Detach();
  if (document_) document_->Close();
  document_ = com::MakeObject<TDocument>(this, url);
  url_ = url;
  name_ = name;
  completed = false;
}

std::vector<TBrowser*> TBrowser::Frames() const {
  std::vector<TBrowser*> frames;
  for (const auto& frame : frames_)
    if (!frame->Detached()) frames.push_back(frame.get());
  return frames;
}

void TBrowser::RemoveFrame(TBrowser* frame) {
  std::erase_if(frames_, [frame](const ComPtr<TBrowser>& held) { return held.get() == frame; });
}

void TBrowser::Detach() {
  if (!tab_) return;
  auto frames = std::move(frames_);
  for (auto& frame : frames) frame->Detach();
  if (document_) document_->Close();
  tab_ = nullptr;
  parent_ = nullptr;
  points_.Clear();
}

// --- IWebBrowser2 ---

ComPtr<com::IUnknown> TBrowser::Document() {
  CheckLive();
  if (!document_) return nullptr;
  return ComPtr<com::IUnknown>(static_cast<dom::IHTMLDocument2*>(document_.get()));
}

std::u16string TBrowser::LocationURL() {
  CheckLive();
  return url_;
}

std::u16string TBrowser::LocationName() {
  CheckLive();
  std::u16string title;
  try {
    if (document_) title = document_->Title();
  } catch (const std::exception&) {
    // A page without our world (an error page): its address names it.
  }
  return title.empty() ? url_ : title;
}

std::uintptr_t TBrowser::HWND() {
  CheckLive();
  return Top()->window_;
}

bool TBrowser::Visible() {
  CheckLive();
  return Top()->visible_;
}

void TBrowser::SetVisible(bool visible) {
  CheckLive();
  Top()->visible_ = visible;
}

bool TBrowser::Busy() {
  CheckLive();
  return navigating;
}

bool TBrowser::TopLevelContainer() {
  CheckLive();
  return parent_ == nullptr;
}

ComPtr<dom::IWebBrowser2> TBrowser::ParentBrowser() {
  CheckLive();
  return parent_ ? ComPtr<dom::IWebBrowser2>(parent_) : nullptr;
}

Variant TBrowser::GetProperty(const std::u16string& name) {
  CheckLive();
  auto found = properties_.find(name);
  return found == properties_.end() ? Variant() : found->second;
}

void TBrowser::PutProperty(const std::u16string& name, const Variant& value) {
  CheckLive();
  properties_[name] = value;
}

void TBrowser::Navigate(const std::u16string& url, const Variant& flags,
                        const Variant& targetFrameName, const Variant& postData,
                        const Variant& headers) {
  CheckLive();
  std::optional<std::vector<std::uint8_t>> body;
  if (postData.type() == com::VarType::ByteArray) body = postData.asByteArray().bytes;
  tab_->Navigate(*this, url, flags.type() == com::VarType::Int32 ? flags.asInt32() : 0,
                 targetFrameName.type() == com::VarType::String ? targetFrameName.asString() : u"",
                 std::move(body),
                 headers.type() == com::VarType::String ? headers.asString() : u"");
}

void TBrowser::Stop() {
  CheckLive();
  Call("Page.stopLoading");
}

com::HRESULT TBrowser::FindConnectionPoint(const com::IID& iid,
                                           ComPtr<com::IConnectionPoint>* point) {
  return points_.Find(iid, point);
}

com::HRESULT TBrowser::QueryService(const com::Guid& service, const com::IID& iid, void** out) {
  if (!out) return com::E_POINTER;
  *out = nullptr;
  if (service != com::SID_SWebBrowserApp) return com::E_NOINTERFACE;
  ComPtr<TBrowser> top = tab_ ? tab_->Top() : nullptr;
  return (top ? top.get() : this)->QueryInterface(iid, out);
}

}  // namespace pelmora::chromium
