/*
 * Converts between a registry tree and its text form: a header line, then each key as a bracketed
 * backslash path followed by one value per line, either a quoted string or a dword: hexadecimal
 * number. The writer walks the keys depth-first in folded-name order. The parser reads line by
 * line, keeps the most recently opened key as the target of the value lines that follow, and
 * reports each error with the origin and line number.
 */
#include "platform/com/RegistryText.h"

#include <fmt/format.h>

#include <charconv>
#include <vector>

#include "platform/com/Exception.h"

namespace pelmora::com {

namespace {

// Escapes only backslash, quote, CR and LF, enough for one value per line; ReadQuoted undoes
// exactly these four.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  out += '"';
}

// The empty name, the default value, is written as @ rather than as an empty quoted string.
void AppendValue(std::string& out, const std::string& name, const RegistryValue& data) {
  if (name.empty()) {
    out += '@';
  } else {
    AppendQuoted(out, name);
  }
  out += '=';
  if (auto* text = std::get_if<std::string>(&data)) {
    AppendQuoted(out, *text);
  } else {
    // Always eight lower-case digits, e.g. 255 as dword:000000ff; the parser accepts one to eight
    // digits in either case.
    out += fmt::format("dword:{:08x}", std::get<std::uint32_t>(data));
  }
  out += '\n';
}

void AppendKey(std::string& out, const RegistryKey& key, const std::string& path) {
  // Every key gets its bracket line even when it has no values, so empty keys survive a round
  // trip.
  out += '[' + path + "]\n";
  for (const auto& [name, data] : key.Values()) AppendValue(out, *name, *data);
  out += '\n';
  // Appends the subkey's stored name after a backslash, so each step of a path is written in its
  // first-written case.
  for (const RegistryKey* sub : key.Subkeys()) AppendKey(out, *sub, path + '\\' + sub->name());
}

class Parser {
 public:
  Parser(std::string_view text, std::string_view origin) : text_(text), origin_(origin) {}

  RegistryTree Parse() {
    std::string_view line;
    // The first line must equal the header exactly, apart from a trailing CR.
    if (!NextLine(line) || line != kRegistryTextHeader) Fail("missing the header line");
    while (NextLine(line)) {
      // Blank lines and lines starting with ';' are skipped, so a comment must stand on its own
      // line.
      if (line.empty() || line.front() == ';') continue;
      if (line.front() == '[') {
        OpenKey(line);
      } else {
        ReadValue(line);
      }
    }
    return std::move(tree_);
  }

 private:
  bool NextLine(std::string_view& line) {
    if (text_.empty()) return false;
    auto end = text_.find('\n');
    line = text_.substr(0, end);
    text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
    // Stripping a final CR accepts CRLF line endings.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineNumber_;
    return true;
  }

  [[noreturn]] void Fail(std::string_view what) const {
    throw Exception(fmt::format("{} line {}: {}", origin_, lineNumber_, what));
  }

  void OpenKey(std::string_view line) {
    // Needs at least one character between the brackets.
    if (line.size() < 3 || line.back() != ']') Fail("a key line must read [ROOT\\path]");
    std::string_view path = line.substr(1, line.size() - 2);
    auto cut = path.find('\\');
    auto root = ParseRootKey(path.substr(0, cut));
    if (!root) Fail("unknown root key");
    // A line naming only the root, with no backslash, passes CreateKey an empty path.
    path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
    try {
      key_ = &tree_.CreateKey(*root, path);
    } catch (const Exception& e) {
      // Key name errors from CreateKey are rethrown with the origin and line number.
      Fail(e.what());
    }
  }

  void ReadValue(std::string_view line) {
    if (!key_) Fail("a value before the first key");
    std::string name;
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else {
      name = ReadQuoted(line);
    }
    if (line.empty() || line.front() != '=') Fail("expected '=' after the value name");
    line.remove_prefix(1);
    if (line.starts_with("dword:")) {
      key_->SetDword(name, ReadDword(line.substr(6)));
      return;
    }
    std::string data = ReadQuoted(line);
    // ReadQuoted consumed everything through the closing quote, so anything left, even a space, is
    // an error.
    if (!line.empty()) Fail("unexpected text after the value");
    key_->SetString(name, std::move(data));
  }

  // Reads a quoted, escaped string from the front of `line`.
  std::string ReadQuoted(std::string_view& line) {
    if (line.empty() || line.front() != '"') Fail("expected a quoted string");
    std::string out;
    for (std::size_t i = 1; i < line.size(); ++i) {
      char c = line[i];
      if (c == '"') {
        line.remove_prefix(i + 1);
        return out;
      }
      if (c == '\\') {
        // A backslash as the last character leaves the loop and is reported as an unterminated
        // string.
        if (++i == line.size()) break;
        switch (line[i]) {
          case '\\':
            out += '\\';
            break;
          case '"':
            out += '"';
            break;
          case 'r':
            out += '\r';
            break;
          case 'n':
            out += '\n';
            break;
          default:
            Fail("unknown escape in a string");
        }
        continue;
      }
      out += c;
    }
    Fail("unterminated string");
  }

  std::uint32_t ReadDword(std::string_view digits) {
    std::uint32_t number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
    // Empty and overlong input are checked here: from_chars alone would accept nine digits with a
    // leading zero, e.g. 000000001.
    if (digits.empty() || digits.size() > 8 || error != std::errc{} ||
        end != digits.data() + digits.size()) {
      Fail("a dword needs one to eight hexadecimal digits");
    }
    return number;
  }

  std::string_view text_;
  std::string_view origin_;
  int lineNumber_ = 0;
  RegistryTree tree_;
  RegistryKey* key_ = nullptr;
};

}  // namespace

std::string WriteRegistryText(const RegistryTree& tree) {
  std::string out(kRegistryTextHeader);
  out += "\n\n";
  for (RootKey root : kRootKeys) {
    const RegistryKey& key = tree.Root(root);
    // A root is listed only when it holds values; its subkeys always are.
    if (key.HasValues()) {
      AppendKey(out, key, key.name());
      continue;
    }
    for (const RegistryKey* sub : key.Subkeys())
      AppendKey(out, *sub, key.name() + '\\' + sub->name());
  }
  return out;
}

RegistryTree ParseRegistryText(std::string_view text, std::string_view origin) {
  return Parser(text, origin).Parse();
}

}  // namespace pelmora::com
