// The first page: what the vault holds, the requests the browser made while
// the interface could not be shown, and locking.
#include "common/ProgramPaths.h"
#include "manager/ui/RecordViews.h"

namespace pelmora::manager::ui {

namespace {

// A request with a name links to that record; otherwise it links to the page key's list.
std::string RequestTarget(const ManagerRequest& request) {
  if (!request.name.empty()) return RecordLink(request.key, request.name);
  return Link("/page", {{"key", request.key}});
}

PageParts Overview(UiRequest& r) {
  TManagerService& service = *r.service;
  // Counts by kind index 0..2, read below as form cards, navigation and mail; rows of any other
  // kind are not counted.
  std::size_t counts[3] = {0, 0, 0};
  for (const auto& row : service.Records().All()) {
    if (row.kind >= 0 && row.kind < 3) ++counts[row.kind];
  }
  std::string body = "<ul class=\"tiles\"><li><a href=\"/profiles\"><strong>" +
                     std::to_string(service.Profiles().Names().size()) +
                     "</strong> profiles</a><span>active: " + Esc(service.Profiles().ActiveName()) +
                     "</span></li><li><a href=\"/cards\"><strong>" + std::to_string(counts[0]) +
                     "</strong> form cards</a></li><li><a href=\"/navigation\"><strong>" +
                     std::to_string(counts[1]) +
                     "</strong> navigation records</a></li><li><a href=\"/mail\"><strong>" +
                     std::to_string(counts[2]) + "</strong> mail cards</a></li></ul>";
  // The section appears only while requests are pending.
  auto requests = service.PendingRequests();
  if (!requests.empty()) {
    body += "<section><h2>Asked for by the browser</h2><ul class=\"requests\">";
    for (const auto& request : requests) {
      std::string what =
          request.name.empty() ? request.key : request.name + " (" + request.key + ")";
      body += "<li><a href=\"" + Esc(RequestTarget(request)) + "\">" + Esc(what) + "</a>";
      if (!request.text.empty()) body += " <span class=\"hint\">" + Esc(request.text) + "</span>";
      // Each dismiss form posts the request's numeric id.
      body += PostForm(r.Form(), "/requests/dismiss",
                       Hidden("id", std::to_string(request.id)) + Button("Dismiss", "quiet")) +
              "</li>";
    }
    body += "</ul></section>";
  }
  return {"Overview", "/", body};
}

}  // namespace

void InstallOverviewPages(TUiRoutes& routes) {
  routes.Page("/", Overview);
  routes.Change("/requests/dismiss", [](UiRequest& r) {
    // std::stoll throws on a missing or non-numeric id; Change turns that into an error notice and
    // a redirect.
    r.service->DismissRequest(std::stoll(r.Param("id")));
    return UiReply{"Dismissed the request", "/"};
  });
  // The lock page is sent as a whole document, bypassing Layout and any pending session notice.
  routes.Change("/lock", [](UiRequest& r) {
    r.service->Logout();
    UiReply reply;
    // The interface stops with the lock; this page is its last answer.
    reply.document =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Locked - Pelmora "
        "Manager</title>"
        "<link rel=\"stylesheet\" href=\"/style.css\"></head><body><main id=\"main\"><h1>The vault "
        "is locked</h1>"
        "<p>Run <code>" + Esc(CommandName("pelmora-manager")) +
        " ui</code> to unlock it and open this interface again.</p></main></body></html>\n";
    return reply;
  });
}

}  // namespace pelmora::manager::ui
