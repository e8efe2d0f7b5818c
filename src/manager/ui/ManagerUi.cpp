/*
 * Runs the interface's HTTP server on the loopback address, on a thread of its own, and routes GET
 * pages and POST changes that the Install*Pages functions register. Admit checks every request
 * first: its Host header, then a token or a session cookie. Each handler runs through the service
 * gate, and a locked vault gets a plain 503. Changes also check the session's CSRF value, then
 * answer with a download, a whole document, a rendered page, or a 303 redirect that carries a
 * per-session notice. TManagerUi keeps at most one running Instance under mutex_; Stop moves it to
 * stopped_, and Collect later destroys it, which joins its thread.
 */
#include "manager/ui/ManagerUi.h"

#include <httplib.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "common/ProgramPaths.h"
#include "manager/Vault.h"
#include "manager/ui/Html.h"
#include "manager/ui/UiAccess.h"
#include "manager/ui/UiFiles.h"
#include "manager/ui/UiRoutes.h"
#include "manager/ui/UiStyle.h"

namespace pelmora::manager::ui {

namespace {

// 16 * 1024 * 1024 = 16,777,216 bytes, given to httplib as the largest request body it accepts.
constexpr std::size_t kMaxBody = 16 * 1024 * 1024;
// The only address ever bound, for both fixed and free ports.
constexpr const char* kLoopback = "127.0.0.1";

// Every refusal is plain text with a status and a trailing newline, so it needs no session, layout
// or vault.
void Refuse(httplib::Response& res, int status, const std::string& why) {
  res.status = status;
  res.set_content(why + "\n", "text/plain; charset=utf-8");
}

// Only a path of this site, never another host ("//host" or "/\host").
std::string SafeBack(const std::string& back) {
  if (back.empty() || back[0] != '/' || (back.size() > 1 && (back[1] == '/' || back[1] == '\\')))
    return "/";
  return back;
}

// Rebuilds the request's own path and query without "token", e.g. "/?message=hi&token=t" gives
// Link("/", {{"message","hi"}}); used for the redirect after a token is exchanged and as
// request.self.
std::string SelfOf(const httplib::Request& req) {
  std::vector<std::pair<std::string, std::string>> query;
  for (const auto& [name, value] : req.params) {
    if (name != "token") query.emplace_back(name, value);
  }
  return Link(req.path, query);
}

// Runs a page's handler on the service, as one call among the socket's;
// throws VaultLocked when the vault was locked in between.
template <typename Handler>
auto RunUnlocked(TServiceGate& gate, const Handler& handler, UiRequest& request) {
  // The lock check runs inside the gated call, so the handler sees the same vault state as the
  // check; service is set on the request only now, just before the handler uses it.
  return gate.Run([&](TManagerService& service) {
    if (!service.Vault().Unlocked()) throw VaultLocked();
    request.service = &service;
    return handler(request);
  });
}

}  // namespace

// One server lifetime: its own TUiAccess (token, sessions, notices), its base address and the
// thread that runs the listen loop.
struct TManagerUi::Instance {
  Instance(TManagerUi& owner, int port);
  // stop() ends listen_after_bind, so the join that follows can return.
  ~Instance() {
    server.stop();
    if (thread.joinable()) thread.join();
  }

  bool Admit(const httplib::Request& req, httplib::Response& res);
  void Serve(const TUiRoutes::PageHandler& handler, const httplib::Request& req,
             httplib::Response& res);
  void Change(const TUiRoutes::ChangeHandler& handler, const httplib::Request& req,
              httplib::Response& res);
  UiRequest RequestOf(const httplib::Request& req, const UiSession& session);
  std::string Render(const PageParts& page, const UiRequest& request, const UiSession& session);

  TManagerUi& owner;
  httplib::Server server;
  std::unique_ptr<TUiAccess> access;
  std::string base;  // http://127.0.0.1:PORT
  std::thread thread;
};

TManagerUi::Instance::Instance(TManagerUi& o, int port) : owner(o) {
  // With port 0 httplib picks a free port and returns it, or -1; a fixed port returns a bool,
  // mapped here to the port or -1. So bound <= 0 covers both failures.
  int bound = port == 0 ? server.bind_to_any_port(kLoopback)
                        : (server.bind_to_port(kLoopback, port) ? port : -1);
  if (bound <= 0)
    throw std::runtime_error("the interface cannot listen on " + std::string(kLoopback) + ":" +
                             std::to_string(port));
  // Built with the port actually bound, which differs from the argument when 0 was asked.
  access = std::make_unique<TUiAccess>(bound);
  base = "http://" + std::string(kLoopback) + ":" + std::to_string(bound);
  server.set_payload_max_length(kMaxBody);
  // No script source is allowed at all; styles, images and form posts stay same-origin; framing is
  // refused; nothing is cached, and no Referer carries the token address.
  server.set_default_headers({
      {"Content-Security-Policy",
       "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; frame-ancestors "
       "'none'; "
       "base-uri 'none'"},
      {"X-Content-Type-Options", "nosniff"},
      {"X-Frame-Options", "DENY"},
      {"Referrer-Policy", "no-referrer"},
      {"Cache-Control", "no-store"},
  });
  // Runs before every route, /style.css included; Unhandled lets routing go on, Handled sends the
  // refusal or redirect that Admit already wrote.
  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    return Admit(req, res) ? httplib::Server::HandlerResponse::Unhandled
                           : httplib::Server::HandlerResponse::Handled;
  });
  server.Get("/style.css", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(StyleSheet(), "text/css; charset=utf-8");
  });
  // The local table is filled by each Install function in turn; the lambdas below copy each
  // handler, because routes is gone when the constructor returns.
  TUiRoutes routes;
  for (auto install :
       {InstallOverviewPages, InstallProfilePages, InstallRecordPages, InstallFormCardPages,
        InstallLexiconPages, InstallSettingsPages, InstallExchangePages}) {
    install(routes);
  }
  for (const auto& route : routes.pages()) {
    server.Get(route.first,
               [this, handler = route.second](const httplib::Request& req, httplib::Response& res) {
                 Serve(handler, req, res);
               });
  }
  for (const auto& route : routes.changes()) {
    server.Post(route.first,
                [this, handler = route.second](const httplib::Request& req, httplib::Response& res) {
                  Change(handler, req, res);
                });
  }
  // The socket is already bound above, so only the accept loop runs on the thread.
  thread = std::thread([this] { server.listen_after_bind(); });
  // A stop before the loop runs would be lost; the server is ready when this returns.
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Host, then token or session cookie; false when the request was answered with a refusal.
bool TManagerUi::Instance::Admit(const httplib::Request& req, httplib::Response& res) {
  // The Host header is judged before any token or cookie is looked at.
  if (!access->HostAllowed(req.get_header_value("Host"))) {
    Refuse(res, 403, "Refused: this interface answers only to its loopback address.");
    return false;
  }
  // A token is honoured only on GET; a POST carrying one is refused even if the token matches. A
  // match opens a new session, and the answer is the cookie plus a redirect, never the page
  // itself.
  if (req.has_param("token")) {
    if (req.method != "GET" || !access->TokenMatches(req.get_param_value("token"))) {
      Refuse(res, 403,
             "Refused: this address is not valid (any more). Run " +
                 CommandName("pelmora-manager") + " ui for the current one.");
      return false;
    }
    UiSession session = access->Open();
    // HttpOnly keeps page scripts from reading the session id, and SameSite=Strict keeps other
    // sites' requests from sending it.
    res.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + session.id +
                                     "; Path=/; HttpOnly; SameSite=Strict");
    res.set_redirect(SelfOf(req), 303);  // the token leaves the address bar and the history entry
    return false;
  }
  if (!access->Find(req.get_header_value("Cookie"))) {
    Refuse(res, 403,
           "Refused: open the address that " + CommandName("pelmora-manager") + " ui prints.");
    return false;
  }
  return true;
}

// Query and form params are copied first. A multipart part without a file name is treated as an
// ordinary param; a part with one goes to files under its field name, and a later part with the
// same name replaces the earlier one.
UiRequest TManagerUi::Instance::RequestOf(const httplib::Request& req, const UiSession& session) {
  UiRequest request;
  for (const auto& [name, value] : req.params) request.params.emplace(name, value);
  for (const auto& [name, part] : req.files) {
    if (part.filename.empty()) {
      request.params.emplace(name, part.content);
    } else {
      request.files[name] = part.content;
    }
  }
  request.self = SelfOf(req);
  request.csrf = session.csrf;
  request.dataDir = owner.dataDir_;
  return request;
}

std::string TManagerUi::Instance::Render(const PageParts& page, const UiRequest& request,
                                         const UiSession& session) {
  // Fetches the notice a change left with Notify for this session, with whether it is an error,
  // and renders it with the page.
  auto [notice, isError] = access->TakeNotice(session.id);
  return Layout(page, request.Form(), notice, isError);
}

void TManagerUi::Instance::Serve(const TUiRoutes::PageHandler& handler, const httplib::Request& req,
                                 httplib::Response& res) {
  // Admit already found a session for this same Cookie header, and only then let routing reach
  // this handler.
  auto session = access->Find(req.get_header_value("Cookie"));
  UiRequest request = RequestOf(req, *session);
  PageParts page;
  // VaultLocked becomes a bare 503; any other exception becomes an escaped error page inside the
  // normal layout, with status 400.
  try {
    page = RunUnlocked(owner.gate_, handler, request);
  } catch (const VaultLocked&) {
    Refuse(res, 503, "The vault is locked.");
    return;
  } catch (const std::exception& e) {
    page = {"Error", "", "<p class=\"notice error\" role=\"alert\">" + Esc(e.what()) + "</p>"};
    res.status = 400;
  }
  res.set_content(Render(page, request, *session), "text/html; charset=utf-8");
}

void TManagerUi::Instance::Change(const TUiRoutes::ChangeHandler& handler,
                                  const httplib::Request& req, httplib::Response& res) {
  auto session = access->Find(req.get_header_value("Cookie"));
  UiRequest request = RequestOf(req, *session);
  // Checked before the handler runs; the value comes from the form's "csrf" field and is compared
  // with the session's.
  if (!access->CsrfMatches(*session, request.Param("csrf"))) {
    Refuse(res, 403,
           "Refused: the form is stale or did not come from this interface. Reload the page.");
    return;
  }
  // Errors and plain replies return to the form's "back" field, which SafeBack limits to this
  // site's paths.
  request.self = SafeBack(request.Param("back"));
  UiReply reply;
  try {
    reply = RunUnlocked(owner.gate_, handler, request);
  } catch (const VaultLocked&) {
    Refuse(res, 503, "The vault is locked.");
    return;
  } catch (const std::exception& e) {
    // The error goes back as a session notice behind a 303 redirect, so reloading the result does
    // not post the form again.
    access->Notify(session->id, e.what(), true);
    res.set_redirect(request.self, 303);
    return;
  }
  // Precedence: a download, then a full document, then a page, and otherwise a redirect.
  if (!reply.download.empty()) {
    res.set_header("Content-Disposition", "attachment; filename=\"" + reply.downloadName + "\"");
    res.set_content(reply.download, "application/json");
  } else if (!reply.document.empty()) {
    res.set_content(reply.document, "text/html; charset=utf-8");
  } else if (reply.page) {
    res.set_content(Render(*reply.page, request, *session), "text/html; charset=utf-8");
  } else {
    if (!reply.notice.empty()) access->Notify(session->id, reply.notice, false);
    // E.g. reply.redirect "/profiles" goes to /profiles; an empty one goes back to request.self,
    // the sanitized "back".
    res.set_redirect(reply.redirect.empty() ? request.self : SafeBack(reply.redirect), 303);
  }
}

TManagerUi::TManagerUi(TServiceGate& gate, std::string dataDir, std::string socketPath,
                       IUrlOpener& opener)
    : gate_(gate),
      dataDir_(std::move(dataDir)),
      socketPath_(std::move(socketPath)),
      opener_(opener) {}

TManagerUi::~TManagerUi() {
  Stop();
  Collect();
}

// A running interface is left alone and the port argument is ignored. If the Instance constructor
// throws, no file is written and current_ stays empty.
void TManagerUi::Start(int port) {
  std::lock_guard lock(mutex_);
  if (current_) return;
  auto instance = std::make_unique<Instance>(*this, port);
  WritePrivateFile(UiAddressFile(socketPath_),
                   instance->base + "/?token=" + instance->access->token() + "\n");
  current_ = std::move(instance);
}

// Only signals the server to stop, without joining, so it can run on a request's own thread. The
// Instance waits in stopped_ until Collect.
void TManagerUi::Stop() {
  std::lock_guard lock(mutex_);
  if (!current_) return;
  ::unlink(UiAddressFile(socketPath_).c_str());
  ::unlink(UiLauncherFile(socketPath_).c_str());
  current_->server.stop();
  stopped_.push_back(std::move(current_));
}

// Takes the stopped list under the lock, but destroys it after the lock is released, so the joins
// never hold mutex_.
void TManagerUi::Collect() {
  std::vector<std::unique_ptr<Instance>> stopped;
  {
    std::lock_guard lock(mutex_);
    stopped.swap(stopped_);
  }
  stopped.clear();  // joins each server's thread
}

std::string TManagerUi::Address() {
  std::lock_guard lock(mutex_);
  // The same address that Start wrote to the file, without the newline.
  return current_ ? current_->base + "/?token=" + current_->access->token() : std::string();
}

// Picks the path: both empty gives "/", a name gives "/record", and only a key gives "/page". E.g.
// ("hi","k","") builds /page?key=k&message=hi&token=… in that order.
bool TManagerUi::OpenAt(const std::string& text, const std::string& key, const std::string& name) {
  std::vector<std::pair<std::string, std::string>> query;
  std::string path = "/";
  if (!key.empty() || !name.empty()) {
    path = name.empty() ? "/page" : "/record";
    query.emplace_back("key", key);
    if (!name.empty()) query.emplace_back("name", name);
  }
  if (!text.empty()) query.emplace_back("message", text);
  std::string address;
  {
    std::lock_guard lock(mutex_);
    if (!current_) return false;
    // The token is added last, so the browser's first request is admitted and then redirected
    // without it.
    query.emplace_back("token", current_->access->token());
    address = current_->base + Link(path, query);
  }
  // The browser is pointed at the launcher written for the address, not at the address itself. A
  // failure is printed to stderr and returns false.
  try {
    opener_.Open(WriteLauncher(socketPath_, address));
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pelmora-manager: %s\n", e.what());
    return false;
  }
}

}  // namespace pelmora::manager::ui
