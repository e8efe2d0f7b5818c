/*
 * Reads password exports from Chromium, Firefox, Bitwarden and KeePassXC into logins keyed by web
 * origin. ReadLoginExport hands Bitwarden text that starts with an object to the JSON reader and
 * everything else to the CSV reader, which finds its columns by lowercased header name for the
 * source. Both pass each entry to AddLogin, which checks the password and turns the addresses into
 * distinct origins through LoginOrigin, one login per origin. Broken entries become Problems with
 * their line or item number, non-login entries count as Skipped, and reading goes on.
 */
#include "manager/LoginExports.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "manager/CsvReader.h"

namespace pelmora::manager {

namespace {

using nlohmann::json;

std::string Lower(std::string_view text) {
  // Lowers one byte at a time with std::tolower.
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The header names each source writes for what a login needs; the note is
// optional (older exports lack it), and so is the type column, which only
// Bitwarden has (it also exports secure notes, cards and identities).
struct TCsvColumns {
  // Matched against lowercased header names, so these stay lower case.
  const char* Url;
  const char* User;
  const char* Password;
  const char* Note;  // may be absent from the file
  const char* Type;  // null: every row is a login
};

TCsvColumns ColumnsOf(TLoginSource source) {
  switch (source) {
    case TLoginSource::Chromium: return {"url", "username", "password", "note", nullptr};
    case TLoginSource::Firefox: return {"url", "username", "password", nullptr, nullptr};
    case TLoginSource::Bitwarden:
      return {"login_uri", "login_username", "login_password", "notes", "type"};
    case TLoginSource::KeePassXC: return {"url", "username", "password", "notes", nullptr};
  }
  // Reached only for a value outside the enumerators.
  throw std::logic_error("unknown login source");
}

const char* NameOf(TLoginSource source) {
  switch (source) {
    case TLoginSource::Chromium: return "Chromium";
    case TLoginSource::Firefox: return "Firefox";
    case TLoginSource::Bitwarden: return "Bitwarden";
    case TLoginSource::KeePassXC: return "KeePassXC";
  }
  return "";
}

// Adds one login for each web address in `addresses` (Bitwarden keeps
// several per entry), or reports why the entry gives none.
void AddLogin(TLoginExport& out, const std::vector<std::string>& addresses, TImportedLogin login) {
  // The password is checked first, so an entry without one is reported once however many addresses
  // it has.
  if (login.Password.empty()) {
    out.Problems.push_back({login.Where, "has no password"});
    return;
  }
  std::vector<std::string> origins;
  for (const auto& address : addresses) {
    auto origin = LoginOrigin(address);
    if (origin && std::find(origins.begin(), origins.end(), *origin) == origins.end())
      origins.push_back(*origin);
  }
  if (origins.empty()) {
    out.Problems.push_back({login.Where, "has no web address (http or https)"});
    return;
  }
  for (const auto& origin : origins) {
    // The same login is copied once per origin, changing only its Origin.
    login.Origin = origin;
    out.Logins.push_back(login);
  }
}

// Bitwarden writes an entry's several addresses into one field, one a line
// or separated by commas.
std::vector<std::string> SplitAddresses(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  // The appended comma flushes the last part; empty parts are dropped, so "a,,b\n" gives a and b.
  for (char c : text + ",") {
    if (c == ',' || c == '\n' || c == '\r') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  return parts;
}

TLoginExport ReadCsv(TLoginSource source, std::string_view text) {
  TCsvColumns columns = ColumnsOf(source);
  TCsvReader reader(text);
  auto header = reader.Next();
  std::string notExport = std::string("the file is not a ") + NameOf(source) + " password export";
  // A header with a Problem counts as missing, and the whole file is refused.
  if (!header || !header->Problem.empty()) throw std::runtime_error(notExport + ": it has no header line");
  std::map<std::string, std::size_t> at;
  // emplace keeps the first column of a repeated header name.
  for (std::size_t i = 0; i < header->Fields.size(); ++i) at.emplace(Lower(header->Fields[i]), i);
  auto find = [&](const char* name, bool required) -> std::optional<std::size_t> {
    if (!name) return std::nullopt;
    auto it = at.find(name);
    if (it != at.end()) return it->second;
    if (required)
      throw std::runtime_error(notExport + ": its header has no column \"" + name + "\"");
    return std::nullopt;
  };
  // A required column that is absent raises inside find, so the dereferences never see an empty
  // value.
  std::size_t url = *find(columns.Url, true), user = *find(columns.User, true),
              password = *find(columns.Password, true);
  auto note = find(columns.Note, false);
  // The type column is required only when the source names one, which is Bitwarden alone.
  auto type = find(columns.Type, columns.Type != nullptr);
  TLoginExport out;
  while (auto record = reader.Next()) {
    std::string where = "line " + std::to_string(record->Line);
    if (!record->Problem.empty()) {
      out.Problems.push_back({where, record->Problem});
      continue;
    }
    // Equal field counts keep every column index below in range.
    if (record->Fields.size() != header->Fields.size()) {
      out.Problems.push_back({where, "has " + std::to_string(record->Fields.size()) +
                                         " fields where the header has " +
                                         std::to_string(header->Fields.size())});
      continue;
    }
    const auto& f = record->Fields;
    // Bitwarden rows of any type other than login are counted, not reported.
    if (type && Lower(f[*type]) != "login") {
      ++out.Skipped;
      continue;
    }
    // Origin stays empty here; AddLogin fills it in for each address.
    TImportedLogin login{"", f[user], f[password], note ? f[*note] : std::string(), where};
    std::vector<std::string> addresses =
        source == TLoginSource::Bitwarden ? SplitAddresses(f[url]) : std::vector{f[url]};
    AddLogin(out, addresses, std::move(login));
  }
  return out;
}

// A missing or non-string member reads as empty text.
std::string TextMember(const json& object, const char* name) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Bitwarden's unencrypted JSON export: {"encrypted": false, "items": [...]},
// a login item of type 1 with login.uris[].uri, login.username and
// login.password.
TLoginExport ReadBitwardenJson(std::string_view text) {
  // Parsing without exceptions yields a discarded value on bad JSON, which is checked next.
  json document = json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object())
    throw std::runtime_error("the file is not a Bitwarden export: it is not JSON");
  if (document.value("encrypted", false))
    throw std::runtime_error(
        "the Bitwarden export is encrypted: export it again in the unencrypted JSON or CSV format");
  auto items = document.find("items");
  if (items == document.end() || !items->is_array())
    throw std::runtime_error("the file is not a Bitwarden export: it has no list of items");
  TLoginExport out;
  std::size_t number = 0;
  for (const auto& item : *items) {
    std::string where = "item " + std::to_string(++number);
    if (!item.is_object()) {
      out.Problems.push_back({where, "is not an object"});
      continue;
    }
    // Only type 1 is a login; an item without a type reads as 0 and is skipped.
    if (item.value("type", 0) != 1) {
      ++out.Skipped;
      continue;
    }
    auto login = item.find("login");
    if (login == item.end() || !login->is_object()) {
      out.Problems.push_back({where, "is a login without login data"});
      continue;
    }
    std::vector<std::string> addresses;
    auto uris = login->find("uris");
    if (uris != login->end() && uris->is_array())
      for (const auto& uri : *uris)
        if (uri.is_object()) addresses.push_back(TextMember(uri, "uri"));
    AddLogin(out, addresses,
             {"", TextMember(*login, "username"), TextMember(*login, "password"),
              TextMember(item, "notes"), where});
  }
  return out;
}

bool LooksLikeJson(std::string_view text) {
  // Leading whitespace and byte-order-mark bytes are skipped in any mix before looking for the
  // opening brace.
  auto first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  return first != std::string_view::npos && text[first] == '{';
}

}  // namespace

std::optional<TLoginSource> LoginSourceNamed(std::string_view name) {
  std::string lower = Lower(name);
  // Names compare without case, and "chrome" reads as Chromium.
  if (lower == "chromium" || lower == "chrome") return TLoginSource::Chromium;
  if (lower == "firefox") return TLoginSource::Firefox;
  if (lower == "bitwarden") return TLoginSource::Bitwarden;
  if (lower == "keepassxc") return TLoginSource::KeePassXC;
  return std::nullopt;
}

TLoginExport ReadLoginExport(TLoginSource source, std::string_view text) {
  if (source == TLoginSource::Bitwarden && LooksLikeJson(text)) return ReadBitwardenJson(text);
  return ReadCsv(source, text);
}

std::optional<std::string> LoginOrigin(std::string_view address) {
  auto first = address.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  // Spaces and tabs around the address are trimmed before parsing.
  address = address.substr(first, address.find_last_not_of(" \t") - first + 1);
  std::string scheme = "https";
  std::size_t hostStart = 0;
  if (auto colon = address.find("://"); colon != std::string_view::npos) {
    scheme = Lower(address.substr(0, colon));
    hostStart = colon + 3;
  } else if (address.find(':') != std::string_view::npos &&
             address.find('.') == std::string_view::npos) {
    return std::nullopt;  // "mailto:...", "otpauth:..." and the like
  }
  if (scheme != "http" && scheme != "https") return std::nullopt;
  // The authority ends at the first '/', '?' or '#', or at the end of the text.
  std::string_view authority =
      address.substr(hostStart, address.find_first_of("/?#", hostStart) - hostStart);
  // Credentials an address may carry ("user:secret@host") are no part of it.
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string host = Lower(authority);
  std::string port;
  // A port follows the last colon outside an IPv6 address's brackets.
  if (auto colon = host.rfind(':'); colon != std::string::npos && host.find(']', colon) == std::string::npos) {
    port = host.substr(colon + 1);
    host.resize(colon);
    // A port must be 1 to 5 digits, or the whole address is rejected.
    if (port.empty() || !std::all_of(port.begin(), port.end(), ::isdigit) || port.size() > 5)
      return std::nullopt;
    // Leading zeros go but one digit always stays: "0080" becomes "80", "000" becomes "0".
    port.erase(0, std::min(port.find_first_not_of('0'), port.size() - 1));
    if ((scheme == "http" && port == "80") || (scheme == "https" && port == "443")) port.clear();
  }
  // An empty host, or one with spaces, tabs or backslashes, yields no origin.
  if (host.empty() || host.find_first_of(" \t\\") != std::string::npos) return std::nullopt;
  return scheme + "://" + host + (port.empty() ? "" : ":" + port);
}

}  // namespace pelmora::manager
