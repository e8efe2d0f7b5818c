// pelmora match STORED.json PAGECARD.json: which stored card fits a page's
// form best, and how well.
#include <cstdio>
#include <memory>

#include "common/TransitMatch.h"
#include "host/CommandRegistry.h"
#include "host/TransitJson.h"

namespace pelmora::host {

namespace {

// The two positional arguments, each handed to ReadJsonInput as given. They are held in a
// shared_ptr so that CLI11 fills them during parsing and the callback reads them afterwards.
struct MatchOptions {
  std::string stored;
  std::string page;
};

// Both inputs are parsed inside WithInputErrors. The best match is then printed on one line in the
// form "score S index I", e.g. "score 7 index 2".
void Match(const MatchOptions& options) {
  WithInputErrors([&] {
    TTransitFormSet stored = FormSetFromJson(ReadJsonInput(options.stored));
    TTransitFormCard page = CardFromJson(ReadJsonInput(options.page));
    TCardMatch match = FindBestMatch(stored, page);
    std::printf("score %d index %d\n", match.Score, match.Index);
  });
}

void InstallMatchCommand(CLI::App& app, HostContext&) {
  auto* match = app.add_subcommand(
      "match",
      "Score a page card against a stored form set (both JSON, as stream decode prints them)");
  // The options are bound to the subcommand now but read only when the callback runs after
  // parsing, so the options and the callback share ownership.
  auto options = std::make_shared<MatchOptions>();
  match->add_option("stored", options->stored, "Stored form set (JSON)")->required();
  match->add_option("page", options->page, "Page card (JSON)")->required();
  match->callback([options] { Match(*options); });
}

// A namespace-scope CommandRegistrar that pairs the name "match" with its installer. It is built
// during static initialisation.
const CommandRegistrar kMatch{"match", InstallMatchCommand};

}  // namespace

}  // namespace pelmora::host
