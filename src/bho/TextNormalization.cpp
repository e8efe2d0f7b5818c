/*
 * Text and address helpers built from plain trimming loops, ICU's root-locale lower-casing and an
 * ASCII prefix check on a UTF-8 copy. NormalizeText, NormalizeUrl and StripWwwPrefix run under
 * Guarded with their own site codes; TrimControls does not, and NormalizeUrl uses it.
 */
#include "bho/TextNormalization.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "common/ErrorReport.h"
#include "common/PageSiteCodes.h"
#include "platform/com/WideText.h"

namespace pelmora::bho {

namespace {

// Characters 0 to 32 as well as Unicode white space and control characters.
bool IsBlankOrControl(char16_t c) { return c <= 32 || u_isUWhiteSpace(c) || u_iscntrl(c); }

bool StartsWithIgnoringCase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    // Only ASCII letters of text are lowered, so the prefix must already be lower case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::u16string TrimControls(const std::u16string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] <= 32) ++begin;
  while (end > begin && text[end - 1] <= 32) --end;
  return text.substr(begin, end - begin);
}

std::u16string NormalizeText(const std::u16string& text) {
  return Guarded(site::kNormalizeText, [&] {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlankOrControl(text[begin])) ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1])) --end;
    // Aliases the trimmed range read-only; toLower gives the string its own buffer before changing
    // it.
    icu::UnicodeString lower(false, text.data() + begin, static_cast<int32_t>(end - begin));
    lower.toLower(icu::Locale::getRoot());
    std::u16string folded(lower.getBuffer(), static_cast<std::size_t>(lower.length()));
    std::u16string out;
    out.reserve(folded.size());
    for (std::size_t i = 0; i < folded.size(); ++i) {
      // Drops a space at the start and any space that follows a space. Only U+0020 collapses, so
      // tabs stay. Example: "A  b" becomes "a b".
      if (folded[i] == u' ' && (out.empty() || out.back() == u' ')) continue;
      out += folded[i];
    }
    if (!out.empty() && out.back() == u' ') out.pop_back();
    return out;
  });
}

std::u16string NormalizeUrl(const std::u16string& url) {
  return Guarded(site::kNormalizeUrl, [&] {
    std::u16string out = TrimControls(url);
    out = out.substr(0, out.find(u'?'));
    if (!out.empty() && out.back() == u'/') out.pop_back();
    return out;
  });
}

std::u16string StripWwwPrefix(const std::u16string& url) {
  return Guarded(site::kStripWwwPrefix, [&] {
    std::string text = com::ToUtf8(url);
    if (StartsWithIgnoringCase(text, "http://www.")) return u"http://" + url.substr(11);
    if (StartsWithIgnoringCase(text, "https://www.")) return u"https://" + url.substr(12);
    return url;
  });
}

}  // namespace pelmora::bho
