/*
 * Issues and checks the interface's secrets: one token per instance, and for each session an id
 * and a CSRF token, each 64 hex digits from libsodium and compared through SameSecret. Open
 * appends sessions to a vector capped at kMaxSessions. Find, Notify and TakeNotice reach a session
 * only through Lookup while holding mutex_, because Open may erase or reallocate and leave a held
 * pointer dangling. Find hands back a copy, so a later notice must be fetched with TakeNotice.
 */
#include "manager/ui/UiAccess.h"

#include <sodium.h>

#include <stdexcept>

namespace pelmora::manager::ui {

namespace {

// Sessions kept at most; the oldest goes first (each exchange of the token makes one).
constexpr std::size_t kMaxSessions = 16;

}  // namespace

// sodium_init answers 1 when libsodium has already started, so only a negative result fails. The
// hex buffer is 2 × 32 + 1 = 65 bytes, which leaves room for the terminator that sodium_bin2hex
// writes.
std::string RandomToken() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  char hex[2 * sizeof bytes + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  sodium_memzero(bytes, sizeof bytes);
  return hex;
}

// Empty texts never match, so a missing cookie or field, which arrives as an empty string, is
// refused even when compared with another empty one.
bool SameSecret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && !a.empty() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Takes the first ';'-separated item, with leading spaces removed, that is the name followed at
// once by '='. For name pelmora_session, "a=1; pelmora_session=ab" gives "ab", while
// "pelmora_session2=x" is skipped.
std::string CookieValue(const std::string& header, const std::string& name) {
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find(';', start);
    if (end == std::string::npos) end = header.size();
    std::string item = header.substr(start, end - start);
    std::size_t first = item.find_first_not_of(' ');
    if (first != std::string::npos) item.erase(0, first);
    if (item.size() > name.size() && item.compare(0, name.size(), name) == 0 &&
        item[name.size()] == '=') {
      return item.substr(name.size() + 1);
    }
    start = end + 1;
  }
  return {};
}

TUiAccess::TUiAccess(int port) : port_(port), token_(RandomToken()) {}

bool TUiAccess::HostAllowed(const std::string& host) const {
  std::string port = ":" + std::to_string(port_);
  return host == "127.0.0.1" + port || host == "localhost" + port;
}

bool TUiAccess::TokenMatches(const std::string& candidate) const {
  return SameSecret(candidate, token_);
}

UiSession TUiAccess::Open() {
  std::lock_guard lock(mutex_);
  // push_back appends, so begin() is the oldest session; the seventeenth Open drops the first.
  if (sessions_.size() >= kMaxSessions) sessions_.erase(sessions_.begin());
  sessions_.push_back({RandomToken(), RandomToken(), {}, false});
  return sessions_.back();
}

UiSession* TUiAccess::Lookup(const std::string& id) {
  UiSession* found = nullptr;
  // Every session is compared, so the time taken tells nothing about which one matched.
  for (auto& session : sessions_) {
    if (SameSecret(session.id, id)) found = &session;
  }
  return found;
}

std::optional<UiSession> TUiAccess::Find(const std::string& cookieHeader) {
  std::string id = CookieValue(cookieHeader, kSessionCookie);
  std::lock_guard lock(mutex_);
  UiSession* session = Lookup(id);
  if (!session) return std::nullopt;
  return *session;
}

bool TUiAccess::CsrfMatches(const UiSession& session, const std::string& candidate) const {
  return SameSecret(session.csrf, candidate);
}

void TUiAccess::Notify(const std::string& sessionId, const std::string& text, bool error) {
  std::lock_guard lock(mutex_);
  if (UiSession* session = Lookup(sessionId)) {
    session->notice = text;
    session->noticeIsError = error;
  }
}

std::pair<std::string, bool> TUiAccess::TakeNotice(const std::string& sessionId) {
  std::lock_guard lock(mutex_);
  UiSession* session = Lookup(sessionId);
  if (!session) return {};
  auto notice = std::make_pair(std::move(session->notice), session->noticeIsError);
  // A moved-from string's contents are unspecified, so it is cleared to leave the notice empty.
  session->notice.clear();
  return notice;
}

}  // namespace pelmora::manager::ui
