#include "host/engine/BrowserEngine.h"

#include "engines/chromium/Browser.h"
#include "engines/chromium/BrowserHost.h"
#include "engines/native/Browser.h"

namespace pelmora::host {

namespace {

class TNativeEngine final : public IBrowserEngine {
 public:
  TNativeEngine(win::TMessageLoop& loop, const TEngineOptions& options)
      : host_(loop, FetchOptions(options)) {}

  EngineKind Kind() const override { return EngineKind::Native; }
  com::ComPtr<dom::IWebBrowser2> CreateBrowser() override { return host_.CreateBrowser(); }
  void AddPage(const std::u16string& url, std::string bytes, std::string contentType) override {
    host_.Fetcher().AddPage(url, std::move(bytes), std::move(contentType));
  }
  bool WaitUntilIdle(std::chrono::milliseconds timeout) override {
    return host_.WaitUntilIdle(timeout);
  }
  const std::vector<com::ComPtr<dom::IWebBrowser2>>& OpenedWindows() const override {
    return host_.OpenedWindows();
  }
  std::u16string LoadError(const com::ComPtr<dom::IWebBrowser2>& browser) override {
    return static_cast<native::TBrowser*>(browser.get())->LoadError();
  }
  std::string TargetId(const com::ComPtr<dom::IWebBrowser2>&) override { return {}; }
  std::string Failure() const override { return {}; }

 private:
  static native::TFetchOptions FetchOptions(const TEngineOptions& options) {
    native::TFetchOptions fetch;
    fetch.allowNetwork = options.allowNetwork;
    fetch.allowFiles = options.allowFiles;
    return fetch;
  }

  native::TBrowserHost host_;
};

class TChromiumEngine final : public IBrowserEngine {
 public:
  TChromiumEngine(win::TMessageLoop& loop, const TEngineOptions& options)
      : host_(loop, Start(options),
              chromium::TPageOptions{options.allowNetwork, options.allowFiles}) {}

  EngineKind Kind() const override { return EngineKind::Chromium; }
  com::ComPtr<dom::IWebBrowser2> CreateBrowser() override { return host_.CreateBrowser(); }
  void AddPage(const std::u16string& url, std::string bytes, std::string contentType) override {
    host_.Pages().AddPage(url, std::move(bytes), std::move(contentType));
  }
  bool WaitUntilIdle(std::chrono::milliseconds timeout) override {
    return host_.WaitUntilIdle(timeout);
  }
  const std::vector<com::ComPtr<dom::IWebBrowser2>>& OpenedWindows() const override {
    return host_.OpenedWindows();
  }
  std::u16string LoadError(const com::ComPtr<dom::IWebBrowser2>& browser) override {
    return static_cast<chromium::TBrowser*>(browser.get())->loadError;
  }
  // A tab's main frame is the tab's target.
  std::string TargetId(const com::ComPtr<dom::IWebBrowser2>& browser) override {
    return static_cast<chromium::TBrowser*>(browser.get())->Top()->FrameId();
  }
  std::string Failure() const override {
    auto reason = host_.GoneReason();
    return reason.empty() ? reason : "Chromium is gone: " + reason;
  }

 private:
  static std::shared_ptr<chromium::TChromium> Start(const TEngineOptions& options) {
    return options.chromium ? options.chromium : LaunchChromium(options);
  }

  chromium::TChromiumHost host_;
};

}  // namespace

std::shared_ptr<chromium::TChromium> LaunchChromium(const TEngineOptions& options) {
  chromium::TLaunchOptions launch;
  launch.headless = options.headless;
  if (!options.profile.empty())
    launch.profileDirectory = options.profile;
  else if (!options.headless && !options.temporaryProfile)
    launch.profileDirectory = chromium::UserProfileDirectory();
  if (!options.headless) {
    // The Pelmora Bar docks to a tab's window through the X window manager
    // (XWayland under a Wayland session).
    launch.extraArguments = {"--ozone-platform=x11"};
  }
  return chromium::TChromium::Launch(launch);
}

std::optional<EngineKind> EngineKindFromName(std::string_view name) {
  if (name == "native") return EngineKind::Native;
  if (name == "chromium") return EngineKind::Chromium;
  return std::nullopt;
}

const char* EngineName(EngineKind kind) {
  return kind == EngineKind::Native ? "native" : "chromium";
}

std::unique_ptr<IBrowserEngine> MakeBrowserEngine(EngineKind kind, win::TMessageLoop& loop,
                                                  TEngineOptions options) {
  if (kind == EngineKind::Native) return std::make_unique<TNativeEngine>(loop, options);
  return std::make_unique<TChromiumEngine>(loop, options);
}

}  // namespace pelmora::host
