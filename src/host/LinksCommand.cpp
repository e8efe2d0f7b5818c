// `pelmora links URL|FILE [--json]`: the links of a page and its frames, in
// the order the helper gathers them.
#include <iostream>
#include <nlohmann/json.hpp>

#include "bho/Hyperlinks.h"
#include "host/CommandRegistry.h"
#include "host/PageLoading.h"
#include "platform/com/WideText.h"

namespace pelmora::host {

namespace {

using com::ToUtf8;

// Links are gathered from the loaded page's HTML document. A page without an IHTMLDocument2 lists
// none.
void Links(const std::string& target, EngineKind engine, bool json) {
  nlohmann::json links = nlohmann::json::array();
  WithLoadedPage(
      target, engine, [&](const com::ComPtr<dom::IWebBrowser2>& browser, IBrowserEngine&) {
        bho::THyperlinks found;
        if (auto document = browser->Document().query<dom::IHTMLDocument2>())
          bho::CollectHyperlinks(document, found);
        for (const auto& link : found) {
          std::string tag = ToUtf8(link.Element->TagName());
          // Lower-casing works byte by byte on ASCII only, so "A" prints as "a".
          for (auto& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          if (json) {
            links.push_back(
                {{"tag", tag}, {"text", ToUtf8(link.Text)}, {"href", ToUtf8(link.Href)}});
          } else {
            // Href and text are JSON-encoded in text mode, so quotes, tabs and newlines inside
            // them stay on one line.
            std::cout << tag << " " << nlohmann::json(ToUtf8(link.Href)).dump() << " "
                      << nlohmann::json(ToUtf8(link.Text)).dump() << "\n";
          }
        }
      });
  // In JSON mode nothing is printed until the page is done; then one object holds every link.
  if (json) std::cout << nlohmann::json{{"links", links}}.dump(2) << "\n";
}

void InstallLinksCommand(CLI::App& app, HostContext&) {
  AddPageCommand(app, "links", "List the links of a page and its frames", Links);
}

const CommandRegistrar kLinks{"links", InstallLinksCommand};

}  // namespace

}  // namespace pelmora::host
