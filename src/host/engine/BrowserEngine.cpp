/*
 * Builds the browser engines behind IBrowserEngine: the embedded one wraps a native host, while
 * Chromium and Firefox share one template that wraps a remote host driving a running browser,
 * given in the options or launched here with the headless flag and a chosen profile. The two
 * remote kinds differ only in host and browser types, their display name and the function that
 * turns a top-level browser into its target id.
 */
#include "host/engine/BrowserEngine.h"

#include <filesystem>

#include "engines/chromium/Browser.h"
#include "engines/chromium/BrowserHost.h"
#include "engines/chromium/ChromiumProcess.h"
#include "engines/firefox/BrowserHost.h"
#include "engines/firefox/FirefoxProcess.h"
#include "engines/native/Browser.h"

namespace pelmora::host {

namespace {

// Forwards each call to the embedded browser host, which lives on the loop it was made with; pages
// served from memory go to its fetcher.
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
  // The embedded browser has no target id and no browser process that can go away, so both answers
  // stay empty.
  std::string TargetId(const com::ComPtr<dom::IWebBrowser2>&) override { return {}; }
  std::string Failure() const override { return {}; }

 private:
  // Only the network and file permissions reach the embedded browser; the headless, profile and
  // shared-browser options mean nothing to it.
  static native::TFetchOptions FetchOptions(const TEngineOptions& options) {
    native::TFetchOptions fetch;
    fetch.allowNetwork = options.allowNetwork;
    fetch.allowFiles = options.allowFiles;
    return fetch;
  }

  native::TBrowserHost host_;
};

// A real browser driven over its remote protocol: this engine's windows are
// tabs of the running browser it was given.
template <class Host, class Browser>
class TRemoteEngine final : public IBrowserEngine {
 public:
  // The id a desktop finds a top-level browser's window by.
  using TargetOf = std::string (*)(Browser& top);

  // Running is the handle of the browser process, moved into the host along with the page
  // permissions.
  template <class Running>
  TRemoteEngine(EngineKind kind, const char* name, win::TMessageLoop& loop, Running running,
                const TEngineOptions& options, TargetOf target)
      : kind_(kind),
        name_(name),
        host_(loop, std::move(running),
              remote::TPageOptions{options.allowNetwork, options.allowFiles}),
        target_(target) {}

  EngineKind Kind() const override { return kind_; }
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
    return static_cast<Browser*>(browser.get())->loadError;
  }
  std::string TargetId(const com::ComPtr<dom::IWebBrowser2>& browser) override {
    // The id function is applied to what Top() returns, so it receives the top-level browser it is
    // declared for.
    return target_(*static_cast<Browser*>(browser.get())->Top());
  }
  std::string Failure() const override {
    auto reason = host_.GoneReason();
    // An empty reason stays empty so the engine still counts as running; otherwise the answer is,
    // for example, "Chromium is gone: " followed by the reason.
    return reason.empty() ? reason : name_ + " is gone: " + reason;
  }

 private:
  EngineKind kind_;
  std::string name_;
  Host host_;
  TargetOf target_;
};

// The profile a browser with windows starts on: the one asked for, else the
// user's own unless a temporary one was asked for; empty (a temporary one)
// when headless and none was asked for.
std::filesystem::path ProfileFor(const TEngineOptions& options,
                                 std::filesystem::path (*userProfile)()) {
  // For example, headless with no profile gives empty, a temporary one; with windows and no flag
  // gives the user's own; an explicit profile wins even when headless.
  if (!options.profile.empty()) return options.profile;
  if (!options.headless && !options.temporaryProfile) return userProfile();
  return {};
}

}  // namespace

std::shared_ptr<firefox::TFirefox> LaunchFirefox(const TEngineOptions& options) {
  firefox::TLaunchOptions launch;
  launch.headless = options.headless;
  launch.profileDirectory = ProfileFor(options, firefox::UserProfileDirectory);
  return firefox::TFirefox::Launch(launch);
}

std::string EngineMissing(EngineKind kind) {
  // Native needs no browser install and always gets an empty answer.
  if (kind == EngineKind::Chromium && !chromium::ChromiumAvailable())
    return "Chromium is not installed (" + chromium::ChromiumExecutable() + ")";
  if (kind == EngineKind::Firefox && !firefox::FirefoxAvailable())
    return "Firefox is not installed (" + firefox::FirefoxExecutable() + ")";
  return {};
}

std::shared_ptr<chromium::TChromium> LaunchChromium(const TEngineOptions& options) {
  chromium::TLaunchOptions launch;
  launch.headless = options.headless;
  launch.profileDirectory = ProfileFor(options, chromium::UserProfileDirectory);
  // Only a windowed Chromium is sent to X11; headless, it keeps its default platform.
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
  if (name == "firefox") return EngineKind::Firefox;
  return std::nullopt;
}

const char* EngineName(EngineKind kind) {
  switch (kind) {
    case EngineKind::Native:
      return "native";
    case EngineKind::Chromium:
      return "chromium";
    case EngineKind::Firefox:
      return "firefox";
  }
  // Reached only for a value outside the enum's three names.
  return "native";
}

std::unique_ptr<IBrowserEngine> MakeBrowserEngine(EngineKind kind, win::TMessageLoop& loop,
                                                  TEngineOptions options) {
  // A shared browser in the options is used as it is; otherwise one is launched here, which throws
  // when it cannot start. Any kind other than Native and Firefox builds Chromium.
  if (kind == EngineKind::Native) return std::make_unique<TNativeEngine>(loop, options);
  if (kind == EngineKind::Firefox)
    return std::make_unique<TRemoteEngine<firefox::TFirefoxHost, firefox::TBrowser>>(
        kind, "Firefox", loop, options.firefox ? options.firefox : LaunchFirefox(options),
        options, [](firefox::TBrowser& top) { return top.Context(); });
  // A tab's main frame is the tab's target.
  return std::make_unique<TRemoteEngine<chromium::TChromiumHost, chromium::TBrowser>>(
      kind, "Chromium", loop,
      options.chromium ? options.chromium : LaunchChromium(options), options,
      [](chromium::TBrowser& top) { return top.FrameId(); });
}

}  // namespace pelmora::host
