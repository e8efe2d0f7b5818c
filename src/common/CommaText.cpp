#include "common/CommaText.h"

namespace pelmora {

namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kComma = u',';

bool IsBlank(char16_t c) { return c <= u' '; }

bool NeedsQuotes(const std::u16string& item) {
  for (char16_t c : item) {
    if (IsBlank(c) || c == kComma || c == kQuote) return true;
  }
  return false;
}

void AppendQuoted(std::u16string& out, const std::u16string& item) {
  out += kQuote;
  for (char16_t c : item) {
    if (c == kQuote) out += kQuote;
    out += c;
  }
  out += kQuote;
}

// Reads a quoted item starting at the opening quote; a missing closing quote
// takes the rest of the text.
std::u16string ReadQuoted(std::u16string_view text, std::size_t& p) {
  std::u16string item;
  ++p;
  while (p < text.size()) {
    if (text[p] == kQuote) {
      if (p + 1 < text.size() && text[p + 1] == kQuote) {
        item += kQuote;
        p += 2;
        continue;
      }
      ++p;
      break;
    }
    item += text[p++];
  }
  return item;
}

void SkipBlanks(std::u16string_view text, std::size_t& p) {
  while (p < text.size() && IsBlank(text[p])) ++p;
}

}  // namespace

std::u16string CommaText(const std::vector<std::u16string>& items) {
  // A list of one empty item must not read back as no item at all.
  if (items.size() == 1 && items.front().empty()) return u"\"\"";
  std::u16string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += kComma;
    if (NeedsQuotes(items[i])) {
      AppendQuoted(out, items[i]);
    } else {
      out += items[i];
    }
  }
  return out;
}

std::vector<std::u16string> ParseCommaText(std::u16string_view text) {
  std::vector<std::u16string> items;
  std::size_t p = 0;
  SkipBlanks(text, p);
  while (p < text.size()) {
    if (text[p] == kQuote) {
      items.push_back(ReadQuoted(text, p));
    } else {
      std::size_t start = p;
      while (p < text.size() && !IsBlank(text[p]) && text[p] != kComma) ++p;
      items.emplace_back(text.substr(start, p - start));
    }
    SkipBlanks(text, p);
    if (p < text.size() && text[p] == kComma) {
      ++p;
      // A comma that ends the text still separates: an empty last item follows.
      if (p == text.size()) items.emplace_back();
      SkipBlanks(text, p);
    }
  }
  return items;
}

}  // namespace pelmora
