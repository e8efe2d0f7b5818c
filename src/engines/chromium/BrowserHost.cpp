#include "engines/chromium/BrowserHost.h"

#include "engines/chromium/Tab.h"
#include "platform/dom/DomError.h"

namespace pelmora::chromium {

namespace {
// A page may start a navigation (a refresh, a script) right after it
// loaded: the host counts as idle only after this long without events.
constexpr auto kQuietTime = std::chrono::milliseconds(80);
}  // namespace

TChromiumHost::TChromiumHost(win::TMessageLoop& loop, std::shared_ptr<TChromium> chromium,
                             TPageOptions options)
    : loop_(loop), chromium_(std::move(chromium)), pages_(options) {}

TChromiumHost::~TChromiumHost() {
  opened_.clear();
  for (auto& tab : tabs_) tab->Close();
}

ComPtr<dom::IWebBrowser2> TChromiumHost::CreateBrowser() {
  TAttachedTarget target;
  try {
    target = OpenPage(Connection());
  } catch (const std::exception& error) {
    dom::ThrowDomError(com::E_FAIL, std::string("cannot open a Chromium tab: ") + error.what());
  }
  auto tab = std::make_shared<TTab>(*this, target);
  tab->Start();
  tabs_.push_back(tab);
  return ComPtr<dom::IWebBrowser2>(tab->Top().get());
}

ComPtr<dom::IWebBrowser2> TChromiumHost::OpenWindow() {
  opened_.push_back(CreateBrowser());
  return opened_.back();
}

bool TChromiumHost::WaitUntilIdle(std::chrono::milliseconds timeout) {
  auto quietSince = std::chrono::steady_clock::now();
  auto deadline = quietSince + timeout;
  auto idle = [&] {
    if (Connection().Closed()) return true;
    auto now = std::chrono::steady_clock::now();
    for (auto& tab : tabs_)
      if (!tab->Idle()) {
        quietSince = now;
        return false;
      }
    return now - quietSince >= kQuietTime;
  };
  // In slices, so that the quiet time is noticed when no event comes.
  while (!idle()) {
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    auto slice = std::min<std::chrono::steady_clock::duration>(deadline - now, kQuietTime / 4);
    loop_.RunUntil(idle, std::chrono::duration_cast<std::chrono::milliseconds>(slice));
  }
  return true;
}

}  // namespace pelmora::chromium
