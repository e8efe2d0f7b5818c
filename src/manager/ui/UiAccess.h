#pragma once
// Who may use the manager's interface. Each start makes a fresh random
// token; the address the user opens carries it, and the first request with
// it gets a session cookie in exchange. Every other request needs that
// cookie, a Host header naming the loopback address and port (so a page
// whose name was rebound to 127.0.0.1 cannot reach us), and every change the
// session's CSRF token. Thread-safe; tokens are compared in constant time.
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pelmora::manager::ui {

inline constexpr const char* kSessionCookie = "pelmora_session";

// A session as a request handler sees it.
struct UiSession {
  std::string id;
  std::string csrf;
  std::string notice;  // shown once on the next page
  bool noticeIsError = false;
};

class TUiAccess {
 public:
  explicit TUiAccess(int port);

  const std::string& token() const { return token_; }
  int port() const { return port_; }

  // "127.0.0.1:PORT" or "localhost:PORT", nothing else.
  bool HostAllowed(const std::string& host) const;
  bool TokenMatches(const std::string& candidate) const;
  // A new session for a request that showed the token.
  UiSession Open();
  // The session of a Cookie header, or none.
  std::optional<UiSession> Find(const std::string& cookieHeader);
  bool CsrfMatches(const UiSession& session, const std::string& candidate) const;
  // Leaves a notice for the session's next page.
  void Notify(const std::string& sessionId, const std::string& text, bool error);
  // Takes the session's notice away.
  std::pair<std::string, bool> TakeNotice(const std::string& sessionId);

 private:
  UiSession* Lookup(const std::string& id);

  int port_;
  std::string token_;
  std::mutex mutex_;
  std::vector<UiSession> sessions_;
};

// 32 random bytes as 64 lower-case hex digits.
std::string RandomToken();
// Constant-time comparison of two texts of any length.
bool SameSecret(const std::string& a, const std::string& b);
// The value of one cookie in a Cookie header, or empty.
std::string CookieValue(const std::string& header, const std::string& name);

}  // namespace pelmora::manager::ui
