#pragma once
// How the interface's sections plug into the server: a section installs
// pages (GET, rendered under the vault's lock) and changes (POST, checked
// for the session's CSRF token before they run). Nothing here knows HTTP.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "manager/ManagerService.h"
#include "manager/ui/Html.h"

namespace pelmora::manager::ui {

struct UiRequest {
  std::multimap<std::string, std::string> params;  // query and form fields
  std::map<std::string, std::string> files;        // uploaded file contents by field name
  std::string self;                                // the page's path and query
  std::string csrf;
  TManagerService* service = nullptr;
  std::string dataDir;

  std::string Param(const std::string& name) const;
  std::vector<std::string> Params(const std::string& name) const;
  FormContext Form() const { return {csrf, self}; }
};

struct UiReply {
  UiReply() = default;
  UiReply(std::string text, std::string to = {})
      : notice(std::move(text)), redirect(std::move(to)) {}

  std::string notice;                  // shown on the next page
  std::string redirect;                // empty: back to the page the form came from
  std::optional<PageParts> page;       // answers with a page at once (a revealed value)
  std::string download, downloadName;  // answers with a file
  std::string document;                // answers with this whole document
};

class TUiRoutes {
 public:
  using PageHandler = std::function<PageParts(UiRequest&)>;
  using ChangeHandler = std::function<UiReply(UiRequest&)>;

  void Page(const std::string& path, PageHandler handler) { pages_[path] = std::move(handler); }
  void Change(const std::string& path, ChangeHandler handler) {
    changes_[path] = std::move(handler);
  }
  const std::map<std::string, PageHandler>& pages() const { return pages_; }
  const std::map<std::string, ChangeHandler>& changes() const { return changes_; }

 private:
  std::map<std::string, PageHandler> pages_;
  std::map<std::string, ChangeHandler> changes_;
};

// The sections, one file each.
void InstallOverviewPages(TUiRoutes& routes);
void InstallProfilePages(TUiRoutes& routes);
void InstallRecordPages(TUiRoutes& routes);
void InstallFormCardPages(TUiRoutes& routes);
void InstallLexiconPages(TUiRoutes& routes);
void InstallSettingsPages(TUiRoutes& routes);
void InstallExchangePages(TUiRoutes& routes);

}  // namespace pelmora::manager::ui
