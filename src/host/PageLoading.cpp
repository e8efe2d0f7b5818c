#include "host/PageLoading.h"

#include <filesystem>

#include "engines/native/Browser.h"
#include "host/CommandRegistry.h"
#include "platform/com/WideText.h"
#include "platform/win/WindowThread.h"

namespace pelmora::host {

namespace {
constexpr auto kLoadTimeout = std::chrono::seconds(120);
}  // namespace

std::u16string PageAddress(const std::string& target) {
  if (target.find("://") != std::string::npos || target.rfind("about:", 0) == 0)
    return com::ToWide(target);
  std::error_code error;
  if (!std::filesystem::is_regular_file(target, error))
    throw CommandError("cannot open " + target + ": no such file");
  return native::FileUrlFromPath(target);
}

void WithLoadedPage(
    const std::string& target,
    const std::function<void(const com::ComPtr<dom::IWebBrowser2>& browser)>& work) {
  std::u16string address = PageAddress(target);
  win::TWindowThread window;
  window.Invoke([&] {
    native::TBrowserHost host(window.Loop());
    auto browser = host.CreateBrowser();
    browser->Navigate(address);
    if (!host.WaitUntilIdle(kLoadTimeout))
      throw CommandError("cannot load " + target + ": timed out");
    auto* native = static_cast<native::TBrowser*>(browser.get());
    if (!native->LoadError().empty()) throw CommandError(com::ToUtf8(native->LoadError()));
    if (!browser->Document()) throw CommandError("cannot load " + target + ": nothing was shown");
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
