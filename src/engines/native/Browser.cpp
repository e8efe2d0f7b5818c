/*
 * Implements the embedded browser. NavigateFromPage and Navigate pick a target browser.
 * StartNavigation screens the address, raises BeforeNavigate2, then posts RunNavigation to the
 * loop under a fresh navigationId_, so a later navigation or Stop turns earlier tasks into no-ops.
 * LoadTree fetches and shows the page; LoadFrames then creates a child TBrowser for each frame
 * element and loads it in the same call, depth first, drawing on the top browser's framesLeft_.
 * Steps recheck detached_ because event handlers run in between and may detach this browser
 * mid-load.
 */
#include "engines/native/Browser.h"

#include "engines/native/Charset.h"
#include "engines/native/MetaRefresh.h"
#include "engines/native/PluginObject.h"
#include "engines/native/Text.h"
#include "engines/native/TreeBuilder.h"
#include "platform/com/WideText.h"
#include "platform/dom/DomError.h"
#include "platform/dom/Events.h"
#include "platform/win/Origins.h"
#include "platform/win/UrlCombine.h"
#include "platform/win/WindowHandle.h"

namespace pelmora::native {

namespace {

// An empty content type counts as HTML.
bool IsHtml(const std::string& type) {
  return type.empty() || type == "text/html" || type == "application/xhtml+xml";
}

// Only & and < are escaped, which is enough for text inside <pre>: "a<b" becomes "a&lt;b".
std::string EscapeText(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else
      out += c;
  }
  return out;
}

// A frame element whose sandbox attribute lacks "allow-same-origin" gives
// its documents an opaque origin.
bool SandboxesOrigin(const TElement& frame) {
  if (!frame.HasAttribute(u"sandbox")) return false;
  // The trailing space makes the loop close the last token: "allow-scripts allow-same-origin"
  // yields two tokens, and the second returns false. An empty attribute yields no match and
  // returns true.
  std::u16string tokens = AsciiLower(frame.Attr(u"sandbox")) + u" ";
  std::u16string token;
  for (char16_t c : tokens) {
    if (!IsHtmlSpace(c)) {
      token += c;
      continue;
    }
    if (token == u"allow-same-origin") return false;
    token.clear();
  }
  return true;
}

ComPtr<com::IUnknown> MakePageDocument(const TPage& page, TBrowser* browser) {
  // Content that is neither HTML nor plain text gets a plugin object instead of a document.
  if (!IsHtml(page.contentType) && page.contentType != "text/plain") {
    auto plugin = com::MakeObject<TPluginObject>();
    return ComPtr<com::IUnknown>(plugin.get());
  }
  TDecodedPage decoded = DecodePage(page.bytes, page.charset);
  // Plain text is shown as an HTML document with the escaped text wrapped in pre.
  if (page.contentType == "text/plain")
    decoded.utf8 = "<pre>" + EscapeText(decoded.utf8) + "</pre>";
  auto document = BuildDocument(decoded.utf8, page.url, com::ToWide(decoded.charset), browser);
  return ComPtr<com::IUnknown>(static_cast<dom::IHTMLDocument2*>(document.get()));
}

}  // namespace

TBrowser::TBrowser(TBrowserHost& host, TBrowser* parent, std::u16string frameName)
    : host_(host), parent_(parent), frameName_(std::move(frameName)) {
  // Only a top-level browser owns a window handle; HWND answers with the top browser's handle for
  // frames.
  if (!parent_) window_ = win::CreateWindowHandle(host.Loop());
  points_.Add(dom::DIID_DWebBrowserEvents2);
}

TBrowser::~TBrowser() {
  if (auto* document = CurrentDocument()) document->Close();
  if (window_) win::DestroyWindowHandle(window_);
}

void TBrowser::CheckLive() const {
  if (detached_) dom::ThrowDomError(dom::kElementGone, "the frame's browser is gone");
}

TBrowser* TBrowser::Top() {
  TBrowser* top = this;
  while (top->parent_) top = top->parent_;
  return top;
}

TDocument* TBrowser::CurrentDocument() const {
  auto document = document_.query<dom::IHTMLDocument2>();
  return document ? static_cast<TDocument*>(document.get()) : nullptr;
}

// Clearing pending_ and setting detached_ make an already posted RunNavigation do nothing.
void TBrowser::Detach() {
  detached_ = true;
  parent_ = nullptr;
  pending_.reset();
  if (auto* document = CurrentDocument()) document->Close();
}

void TBrowser::Fire(com::DISPID id, std::vector<Variant> args) {
  Top()->points_.Get(dom::DIID_DWebBrowserEvents2)->Fire(id, args);
}

bool TBrowser::FireBeforeNavigate(const TPageRequest& request, std::int32_t flags,
                                  const std::u16string& target) {
  Variant post;
  if (request.post) post = Variant(com::ByteArray{0, request.body});
  std::vector<Variant> args{Variant(ComPtr<com::IUnknown>(static_cast<dom::IWebBrowser2*>(this))),
                            Variant(request.url),
                            Variant(flags),
                            Variant(target),
                            post,
                            Variant(request.headers),
                            Variant(false)};
  Top()->points_.Get(dom::DIID_DWebBrowserEvents2)->Fire(dom::DISPID_BEFORENAVIGATE2, args);
  // The last argument is the cancel flag, which a handler may set; true means the navigation is
  // cancelled.
  return !args[6].asBool();
}

TBrowser* TBrowser::FindFrame(const std::u16string& name) {
  auto* document = CurrentDocument();
  if (!document) return nullptr;
  // Searches depth first through the frames of the current document and returns the first whose
  // name matches exactly, letter case included.
  for (const auto& embedded : document->EmbeddedObjects()) {
    auto browser = embedded.object.query<dom::IWebBrowser2>();
    if (!browser) continue;
    auto* frame = static_cast<TBrowser*>(browser.get());
    if (frame->frameName_ == name) return frame;
    if (TBrowser* inner = frame->FindFrame(name)) return inner;
  }
  return nullptr;
}

TBrowser* TBrowser::FindTarget(const std::u16string& target) {
  auto name = TrimHtmlSpace(target);
  auto lower = AsciiLower(name);
  // Keywords are matched after trimming, in any letter case. "_parent" on a top browser means
  // itself. "_blank" returns null, which callers turn into a new window, as they do for a name
  // found in no frame.
  if (name.empty() || lower == u"_self") return this;
  if (lower == u"_top") return Top();
  if (lower == u"_parent") return parent_ ? parent_ : this;
  if (lower == u"_blank") return nullptr;
  return Top()->FindFrame(name);
}

void TBrowser::NavigateFromPage(const std::u16string& url, const std::u16string& target,
                                const std::vector<std::uint8_t>& body,
                                const std::u16string& headers) {
  if (detached_ || url.empty()) return;
  // A request counts as a post whenever it has a body or headers.
  TPageRequest request{url, !body.empty() || !headers.empty(), body, headers};
  TBrowser* browser = FindTarget(target);
  if (!browser) {
    // A new window is refused a file address by the same rule, judged for this browser.
    if (Refuses(url, this)) return;
    return OpenInNewWindow(request);
  }
  browser->StartNavigation(Navigation{request, 0, false}, this);
}

bool TBrowser::InWebPage() const {
  for (const TBrowser* browser = this; browser; browser = browser->parent_)
    if (IsWebUrl(browser->url_)) return true;
  return false;
}

bool TBrowser::Refuses(const std::u16string& url, const TBrowser* origin) {
  if (!IsFileUrl(url)) return false;
  // Only file addresses are ever refused, and only when the asking page or the page this frame
  // sits in came from the web. A null origin (the window's owner) with no web parent is allowed.
  if (!(origin && origin->InWebPage()) && !(parent_ && parent_->InWebPage())) return false;
  FireNavigateError(url, dom::kNavigationRefused,
                    "cannot load " + com::ToUtf8(url) + ": a page from the web may not show files");
  return true;
}

void TBrowser::FireNavigateError(const std::u16string& url, std::int32_t status,
                                 const std::string& reason) {
  Fire(dom::DISPID_NAVIGATEERROR,
       {Variant(ComPtr<com::IUnknown>(static_cast<dom::IWebBrowser2*>(this))), Variant(url),
        Variant(frameName_), Variant(status), Variant(com::ToWide(reason))});
}

void TBrowser::OpenInNewWindow(const TPageRequest& request) {
  std::vector<Variant> args{Variant(), Variant(false), Variant(request.url)};
  Top()->points_.Get(dom::DIID_DWebBrowserEvents2)->Fire(dom::DISPID_NEWWINDOW2, args);
  if (args[1].asBool()) return;
  ComPtr<dom::IWebBrowser2> window;
  if (args[0].type() == com::VarType::Unknown)
    window = args[0].asUnknown().query<dom::IWebBrowser2>();
  if (!window) window = host_.OpenWindow();
  Variant post = request.post ? Variant(com::ByteArray{0, request.body}) : Variant();
  window->Navigate(request.url, Variant(), Variant(), post, Variant(request.headers));
}

void TBrowser::StartNavigation(Navigation navigation, const TBrowser* origin) {
  if (detached_) return;
  const auto& url = navigation.request.url;
  // javascript: addresses are dropped; the first 11 characters are compared in any letter case.
  if (url.size() >= 11 &&
      EqualsIgnoringAsciiCase(std::u16string_view(url).substr(0, 11), u"javascript:"))
    return;
  if (Refuses(url, origin)) return;
  // BeforeNavigate2 handlers may cancel the navigation or detach this browser, so both are
  // checked.
  if (!FireBeforeNavigate(navigation.request, navigation.flags, frameName_) || detached_) return;
  // Addresses for other programs (mailto: and the like) end here.
  if (!host_.Fetcher().CanFetch(url)) return;
  // refreshes_ counts consecutive refreshes only; any other navigation resets it, so the limit
  // applies to one chain.
  if (!navigation.refresh) refreshes_ = 0;
  pending_ = std::move(navigation);
  // Raising the id turns any earlier posted task into a no-op.
  std::uint64_t id = ++navigationId_;
  host_.NavigationStarted();
  // The task holds a reference, so the browser lives until the task has run.
  ComPtr<TBrowser> self(this);
  host_.Loop().Post([self, id] {
    // NavigationEnded pairs with NavigationStarted even when the task is stale, so the host's
    // count returns to zero.
    self->host_.NavigationEnded();
    self->RunNavigation(id);
  });
}

void TBrowser::RunNavigation(std::uint64_t id) {
  if (detached_ || id != navigationId_ || !pending_) return;
  Navigation navigation = std::move(*pending_);
  pending_.reset();
  int depth = 0;
  // Depth counts ancestors: 0 for a top browser, 1 for one of its frames.
  for (TBrowser* up = parent_; up; up = up->parent_) ++depth;
  // Each load restarts the frame budget on the top browser.
  Top()->framesLeft_ = kMaxFramesPerLoad;
  bool shown = LoadTree(navigation.request, depth, navigation.refresh);
  if (detached_) return;
  Fire(dom::DISPID_DOWNLOADCOMPLETE, {});
  // The refresh is followed only when the page was shown and no handler started another navigation
  // meanwhile.
  if (shown && !pending_) FollowRefresh();
}

std::optional<TPage> TBrowser::FetchPage(const TPageRequest& request, std::u16string& failure) {
  try {
    return host_.Fetcher().Fetch(request);
  } catch (const std::exception& error) {
    failure = com::ToWide(error.what());
    auto* fetchError = dynamic_cast<const EFetchError*>(&error);
    // An EFetchError's positive HTTP status becomes the NavigateError status; any other failure
    // reports kNavigationFailed.
    long status = fetchError ? fetchError->HttpStatus() : 0;
    FireNavigateError(request.url,
                      status > 0 ? static_cast<std::int32_t>(status) : dom::kNavigationFailed,
                      error.what());
    return std::nullopt;
  }
}

void TBrowser::ShowPage(const TPage& page) {
  // A blank document is its creator's: here, the page around its frame.
  TDocument* creator = parent_ ? parent_->CurrentDocument() : nullptr;
  std::u16string origin =
      sandboxed_ ? u"" : DocumentOrigin(page.url, creator ? creator->Origin() : u"");
  // The new document is installed before the old one is closed; old keeps the previous document
  // alive until then.
  ComPtr<com::IUnknown> old = std::exchange(document_, MakePageDocument(page, this));
  if (auto* document = CurrentDocument()) document->SetOrigin(std::move(origin));
  url_ = page.url;
  if (auto previous = old.query<dom::IHTMLDocument2>())
    static_cast<TDocument*>(previous.get())->Close();
  Fire(dom::DISPID_NAVIGATECOMPLETE2,
       {Variant(ComPtr<com::IUnknown>(static_cast<dom::IWebBrowser2*>(this))), Variant(url_)});
}

void TBrowser::LoadFrames(int depth) {
  ComPtr<TDocument> document(CurrentDocument());
  if (!document || document->Closed()) return;
  std::vector<std::pair<ComPtr<TBrowser>, std::u16string>> frames;
  std::vector<TElement*> elements = document->AllElements();
  for (TElement* element : elements) {
    if (element->Is(u"frame") || element->Is(u"iframe")) {
      // Frames past kMaxFrameDepth, or after the budget is spent, get no browser: frames of a top
      // page sit at depth 1, the deepest allowed at 8.
      if (depth + 1 > kMaxFrameDepth || Top()->framesLeft_ <= 0) continue;
      --Top()->framesLeft_;
      auto frame = com::MakeObject<TBrowser>(host_, this, element->Attr(u"name"));
      // A frame inside a sandboxed browser stays sandboxed.
      frame->sandboxed_ = sandboxed_ || SandboxesOrigin(*element);
      document->AddEmbedded(ComPtr<TElement>(element),
                            ComPtr<com::IUnknown>(static_cast<dom::IWebBrowser2*>(frame.get())));
      auto source = TrimHtmlSpace(element->Attr(u"src"));
      auto url = source.empty() ? std::u16string() : document->ResolveUrl(source);
      // A missing or unresolvable src loads about:blank.
      frames.emplace_back(frame, url.empty() ? u"about:blank" : url);
    } else if (element->Is(u"object") || element->Is(u"embed")) {
      auto plugin = com::MakeObject<TPluginObject>();
      document->AddEmbedded(ComPtr<TElement>(element), ComPtr<com::IUnknown>(plugin.get()));
    }
  }
  // Every browser is created before any is loaded; loading one runs handlers that may close this
  // document or detach later frames, hence the rechecks.
  for (auto& [frame, url] : frames) {
    if (frame->detached_ || document->Closed()) continue;
    // A refused frame stays empty.
    TPageRequest request = GetRequest(frame->Refuses(url, this) ? u"about:blank" : url);
    if (frame->detached_ || document->Closed()) continue;
    if (!frame->FireBeforeNavigate(request, 0, frame->frameName_) || frame->detached_) continue;
    // The frame's LoadTree loads its own frames before returning, giving the depth-first order.
    frame->LoadTree(request, depth + 1, false);
  }
}

bool TBrowser::LoadTree(const TPageRequest& request, int depth, bool keepOnFailure) {
  // Holds a reference while handlers run, since they may drop the last one elsewhere.
  ComPtr<TBrowser> self(this);
  std::u16string failure;
  auto page = FetchPage(request, failure);
  if (detached_) return false;
  // For a refresh, failure keeps the old page; otherwise an empty HTML page at the requested
  // address is shown, with loadError_ set.
  if (!page && keepOnFailure) return false;
  loadError_ = failure;
  ShowPage(page ? *page : TPage{request.url, "text/html", "utf-8", {}});
  if (detached_) return true;
  LoadFrames(depth);
  ComPtr<TDocument> document(CurrentDocument());
  if (detached_) return true;
  if (document && !document->Closed()) document->SetReadyState(u"complete");
  Fire(dom::DISPID_DOCUMENTCOMPLETE,
       {Variant(ComPtr<com::IUnknown>(static_cast<dom::IWebBrowser2*>(this))), Variant(url_)});
  // Load fires only if this document is still current, since DocumentComplete handlers may have
  // replaced it.
  if (document && !document->Closed() && document.get() == CurrentDocument())
    document->WindowObject().FireLoad();
  return true;
}

void TBrowser::FollowRefresh() {
  auto* document = CurrentDocument();
  if (!document || document->Closed()) return;
  auto refresh = FindMetaRefresh(*document);
  // Only a zero-delay refresh is followed, at most kMaxAutomaticRefreshes in a row.
  if (!refresh || refresh->delaySeconds != 0 || refreshes_ >= kMaxAutomaticRefreshes) return;
  ++refreshes_;
  StartNavigation(Navigation{GetRequest(refresh->url), 0, true}, this);
}

// --- IWebBrowser2 ---

ComPtr<com::IUnknown> TBrowser::Document() {
  CheckLive();
  return document_;
}

std::u16string TBrowser::LocationURL() {
  CheckLive();
  return url_;
}

std::u16string TBrowser::LocationName() {
  CheckLive();
  auto* document = CurrentDocument();
  auto title = document ? document->Title() : std::u16string();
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
  return pending_.has_value();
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
  auto it = properties_.find(name);
  return it == properties_.end() ? Variant() : it->second;
}

void TBrowser::PutProperty(const std::u16string& name, const Variant& value) {
  CheckLive();
  properties_[name] = value;
}

void TBrowser::Navigate(const std::u16string& url, const Variant& flags,
                        const Variant& targetFrameName, const Variant& postData,
                        const Variant& headers) {
  CheckLive();
  // A relative address is resolved against the current one, or about:blank when none; if combining
  // fails, the trimmed address is used as given.
  auto base = url_.empty() ? std::u16string(u"about:blank") : url_;
  auto absolute = win::CombineUrl(base, url);
  TPageRequest request = GetRequest(absolute ? *absolute : TrimHtmlSpace(url));
  if (postData.type() == com::VarType::ByteArray) {
    request.post = true;
    request.body = postData.asByteArray().bytes;
  }
  request.headers = headers.type() == com::VarType::String ? headers.asString() : u"";
  std::int32_t flagBits = flags.type() == com::VarType::Int32 ? flags.asInt32() : 0;
  auto target = targetFrameName.type() == com::VarType::String ? targetFrameName.asString() : u"";
  // The navOpenInNewWindow flag skips the target lookup.
  TBrowser* browser = (flagBits & dom::navOpenInNewWindow) ? nullptr : FindTarget(target);
  if (!browser) return OpenInNewWindow(request);
  // A null origin marks the owner's navigation, so Refuses judges only by the parent's page.
  browser->StartNavigation(Navigation{request, flagBits, false}, nullptr);
}

void TBrowser::Stop() {
  CheckLive();
  pending_.reset();
  // The posted task still runs and ends the host's count, but does nothing else.
  ++navigationId_;
}

com::HRESULT TBrowser::FindConnectionPoint(const IID& iid, ComPtr<com::IConnectionPoint>* point) {
  return points_.Find(iid, point);
}

com::HRESULT TBrowser::QueryService(const com::Guid& service, const IID& iid, void** out) {
  if (!out) return com::E_POINTER;
  *out = nullptr;
  // Only the web browser service is answered, and always by the top-level browser, whichever frame
  // is asked.
  if (service != com::SID_SWebBrowserApp) return com::E_NOINTERFACE;
  TBrowser* top = this;
  while (top->parent_) top = top->parent_;
  return top->QueryInterface(iid, out);
}

}  // namespace pelmora::native
