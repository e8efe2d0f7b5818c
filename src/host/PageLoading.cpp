#include "host/PageLoading.h"

#include <cstdio>
#include <filesystem>

#include "engines/native/Browser.h"
#include "host/CommandRegistry.h"
#include "platform/com/WideText.h"
#include "platform/dom/EventSink.h"
#include "platform/dom/Events.h"
#include "platform/win/WindowThread.h"

namespace pelmora::host {

namespace {

constexpr auto kLoadTimeout = std::chrono::seconds(120);

std::u16string AddressOf(const std::string& target) {
  if (target.find("://") != std::string::npos || target.rfind("about:", 0) == 0)
    return com::ToWide(target);
  std::error_code error;
  if (!std::filesystem::is_regular_file(target, error))
    throw CommandError("cannot open " + target + ": no such file");
  return native::FileUrlFromPath(target);
}

}  // namespace

void WithLoadedPage(
    const std::string& target,
    const std::function<void(const com::ComPtr<dom::IWebBrowser2>& browser)>& work) {
  std::u16string address = AddressOf(target);
  win::TWindowThread window;
  window.Invoke([&] {
    native::TBrowserHost host(window.Loop());
    auto browser = host.CreateBrowser();
    // What a frame or a refresh could not load is told, the page still works.
    std::vector<std::string> navigationErrors;
    auto events = dom::MakeEventSink(dom::DIID_DWebBrowserEvents2);
    events->Route(dom::DISPID_NAVIGATEERROR, [&](std::span<com::Variant> args) {
      navigationErrors.push_back(com::ToUtf8(args[4].asString()));
      return com::Variant();
    });
    events->Connect(com::ComPtr<com::IUnknown>(browser.get()));
    browser->Navigate(address);
    bool idle = host.WaitUntilIdle(kLoadTimeout);
    events->Disconnect();
    if (!idle) throw CommandError("cannot load " + target + ": timed out");
    auto* native = static_cast<native::TBrowser*>(browser.get());
    if (!native->LoadError().empty()) throw CommandError(com::ToUtf8(native->LoadError()));
    if (!browser->Document()) throw CommandError("cannot load " + target + ": nothing was shown");
    for (const auto& error : navigationErrors)
      std::fprintf(stderr, "pelmora: warning: %s\n", error.c_str());
    work(browser);
  });
}

void AddPageCommand(CLI::App& app, const std::string& name, const std::string& description,
                    std::function<void(const std::string& page, bool json)> run) {
  auto* command = app.add_subcommand(name, description);
  auto target = std::make_shared<std::string>();
  auto json = std::make_shared<bool>(false);
  command->add_option("page", *target, "Address (http://, https://, file://) or file name")
      ->required();
  command->add_flag("--json", *json, "Print JSON");
  command->callback([target, json, run] { run(*target, *json); });
}

}  // namespace pelmora::host
