#include "engines/native/MetaPrescan.h"

#include <algorithm>
#include <set>

#include "engines/native/EncodingLabels.h"

namespace pelmora::native {

namespace {

bool IsSpace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != prefix[i]) return false;
  return true;
}

struct TPrescannedAttribute {
  std::string name;
  std::string value;
};

// Reads the page's first bytes the way the prescan reads them; running off
// the end stops the whole prescan.
class TPrescanner {
 public:
  explicit TPrescanner(std::string_view bytes) : bytes_(bytes) {}

  std::optional<std::string> Run();

 private:
  bool AtEnd() const { return at_ >= bytes_.size(); }
  char Byte() const { return bytes_[at_]; }
  std::string_view Rest() const { return bytes_.substr(at_); }
  // Moves to the next `what` (at or after the current byte); false at the end.
  bool SkipTo(std::string_view what);
  void SkipSpace() {
    while (!AtEnd() && IsSpace(Byte())) ++at_;
  }
  // The next attribute of the tag, or nothing at the tag's end (or the input's).
  std::optional<TPrescannedAttribute> NextAttribute();
  // The encoding a META tag declares; the position is at its end.
  std::optional<std::string> ReadMeta();
  // Reads the tag whose "<" or "</" is at the position; the position is at
  // its end. What a script or style holds is text to the parser: it never
  // ends the head, and beyond the first kilobyte it is passed over whole.
  void ReadTag(bool endTag);

  std::string_view bytes_;
  std::size_t at_ = 0;
  // Whether only the head's elements came so far.
  bool inHead_ = true;
  // Where the text of the last script or style ends.
  std::size_t scriptEnd_ = 0;
};

bool IsHeadElement(std::string_view name) {
  static constexpr std::string_view names[] = {"html",     "head",  "meta",  "link", "script",
                                               "noscript", "style", "title", "base", "object"};
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

bool TPrescanner::SkipTo(std::string_view what) {
  auto found = bytes_.find(what, at_);
  if (found == std::string_view::npos) {
    at_ = bytes_.size();
    return false;
  }
  at_ = found;
  return true;
}

std::optional<TPrescannedAttribute> TPrescanner::NextAttribute() {
  while (!AtEnd() && (IsSpace(Byte()) || Byte() == '/')) ++at_;
  if (AtEnd() || Byte() == '>') return std::nullopt;
  TPrescannedAttribute attribute;
  for (;; ++at_) {
    if (AtEnd()) return std::nullopt;
    char c = Byte();
    if (c == '=' && !attribute.name.empty()) break;
    if (IsSpace(c)) {
      SkipSpace();
      if (AtEnd()) return std::nullopt;
      if (Byte() != '=') return attribute;
      break;
    }
    if (c == '/' || c == '>') return attribute;
    attribute.name += Lower(c);
  }
  ++at_;  // the '='
  SkipSpace();
  if (AtEnd()) return std::nullopt;
  if (char quote = Byte(); quote == '"' || quote == '\'') {
    for (++at_; !AtEnd(); ++at_) {
      if (Byte() == quote) {
        ++at_;
        return attribute;
      }
      attribute.value += Lower(Byte());
    }
    return std::nullopt;
  }
  if (Byte() == '>') return attribute;
  for (; !AtEnd(); ++at_) {
    if (IsSpace(Byte()) || Byte() == '>') return attribute;
    attribute.value += Lower(Byte());
  }
  return std::nullopt;
}

// The charset a Content-Type value names ("text/html; charset=latin2").
std::optional<std::string> CharsetFromContent(std::string_view content) {
  for (std::size_t at = 0;;) {
    auto found = content.find("charset", at);
    if (found == std::string_view::npos) return std::nullopt;
    std::size_t i = found + 7;
    while (i < content.size() && IsSpace(content[i])) ++i;
    if (i >= content.size() || content[i] != '=') {
      at = i;
      continue;
    }
    ++i;
    while (i < content.size() && IsSpace(content[i])) ++i;
    if (i >= content.size()) return std::nullopt;
    if (content[i] == '"' || content[i] == '\'') {
      auto close = content.find(content[i], i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      return EncodingForLabel(content.substr(i + 1, close - i - 1));
    }
    std::size_t end = i;
    while (end < content.size() && !IsSpace(content[end]) && content[end] != ';') ++end;
    return EncodingForLabel(content.substr(i, end - i));
  }
}

std::optional<std::string> TPrescanner::ReadMeta() {
  std::set<std::string> seen;
  bool gotPragma = false;
  std::optional<bool> needPragma;
  bool charsetSet = false;
  std::optional<std::string> charset;
  while (auto attribute = NextAttribute()) {
    if (!seen.insert(attribute->name).second) continue;
    if (attribute->name == "http-equiv") {
      gotPragma = gotPragma || attribute->value == "content-type";
    } else if (attribute->name == "content") {
      if (charsetSet) continue;
      if (auto found = CharsetFromContent(attribute->value)) {
        charset = found;
        charsetSet = true;
        needPragma = true;
      }
    } else if (attribute->name == "charset") {
      charset = EncodingForLabel(attribute->value);
      charsetSet = true;
      needPragma = false;
    }
  }
  if (!needPragma || (*needPragma && !gotPragma) || !charset) return std::nullopt;
  if (*charset == "utf-16be" || *charset == "utf-16le") return "utf-8";
  if (*charset == "x-user-defined") return "windows-1252";
  return charset;
}

void TPrescanner::ReadTag(bool endTag) {
  at_ += endTag ? 2 : 1;
  std::string name;
  for (; !AtEnd() && !IsSpace(Byte()) && Byte() != '>' && Byte() != '/'; ++at_)
    name += Lower(Byte());
  while (!AtEnd() && !IsSpace(Byte()) && Byte() != '>') ++at_;
  while (NextAttribute()) {
  }
  if (endTag || at_ < scriptEnd_) return;
  inHead_ = inHead_ && IsHeadElement(name);
  if (name != "script" && name != "style") return;
  std::string close = "</" + name;
  scriptEnd_ = bytes_.size();
  for (std::size_t from = at_; from < bytes_.size(); ++from) {
    if (StartsWithIgnoringCase(bytes_.substr(from), close)) {
      scriptEnd_ = from;
      break;
    }
  }
  if (at_ >= kPrescanBytes) at_ = scriptEnd_;
}

std::optional<std::string> TPrescanner::Run() {
  // The first kilobyte is read whole; after it, only as long as the head
  // lasts, as browsers keep looking for the declaration until the body.
  while (!AtEnd() && (at_ < kPrescanBytes || inHead_)) {
    auto rest = Rest();
    if (rest.starts_with("<!--")) {
      at_ += 2;
      if (!SkipTo("-->")) return std::nullopt;
      at_ += 2;
    } else if (StartsWithIgnoringCase(rest, "<meta") && rest.size() > 5 &&
               (IsSpace(rest[5]) || rest[5] == '/')) {
      at_ += 5;
      if (auto encoding = ReadMeta()) return encoding;
    } else if ((rest.size() > 1 && rest[0] == '<' && IsLetter(rest[1])) ||
               (rest.size() > 2 && rest.starts_with("</") && IsLetter(rest[2]))) {
      ReadTag(rest[1] == '/');
    } else if (rest.starts_with("<!") || rest.starts_with("</") || rest.starts_with("<?")) {
      if (!SkipTo(">")) return std::nullopt;
    }
    ++at_;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> PrescanMetaEncoding(std::string_view bytes) {
  return TPrescanner(bytes).Run();
}

}  // namespace pelmora::native
