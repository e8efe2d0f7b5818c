#pragma once
// The password exports other programs write, read into logins: Chromium's
// and Firefox's password CSV, Bitwarden's CSV and unencrypted JSON and
// KeePassXC's CSV. Columns are found by their header names, so an export
// with more, fewer or reordered optional columns still reads. A row that
// cannot become a login is reported by its line (an item of a JSON export
// by its number) and the others are read; nothing of a password or a user
// name is ever put into a report.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::manager {

enum class TLoginSource { Chromium, Firefox, Bitwarden, KeePassXC };

// "chromium", "firefox", "bitwarden" or "keepassxc"; none for another name.
std::optional<TLoginSource> LoginSourceNamed(std::string_view name);
inline constexpr const char* kLoginSourceNames = "chromium, firefox, bitwarden or keepassxc";

struct TImportedLogin {
  std::string Origin;  // "https://example.com", "http://example.com:8080"
  std::string User;
  std::string Password;
  std::string Note;
  std::string Where;  // "line 4", "item 2": where the export holds it
};

struct TLoginProblem {
  std::string Where;
  std::string Reason;
};

struct TLoginExport {
  std::vector<TImportedLogin> Logins;
  std::vector<TLoginProblem> Problems;
  std::size_t Skipped = 0;  // entries that are no logins (secure notes, cards, identities)
};

// Raises with one line when the text is not such an export at all (a
// header without the columns, JSON that is encrypted or of another shape).
TLoginExport ReadLoginExport(TLoginSource source, std::string_view text);

// The web origin of an address an export gives for a login: scheme, host in
// lower case and a port other than the scheme's own. A bare host
// ("example.com/login", as KeePassXC entries often hold) is taken as https.
// None for an address of no web site (android:, an empty one).
std::optional<std::string> LoginOrigin(std::string_view address);

}  // namespace pelmora::manager
