#include "common/LocaleText.h"

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <clocale>
#include <cstring>
#include <memory>

#include "platform/com/Exception.h"

namespace pelmora {

namespace {

// The locale the process runs under: its collation category when one was
// set (setlocale), else ICU's default, which ICU takes from the environment.
// The plain C locale means no language at all: the root rules, not ICU's
// "en_US_POSIX", which orders by code point and so tells "OR" from "or".
icu::Locale ProcessLocale() {
  const char* name = std::setlocale(LC_COLLATE, nullptr);
  icu::Locale locale = icu::Locale::getDefault();
  if (name != nullptr && std::strcmp(name, "C") != 0 && std::strcmp(name, "POSIX") != 0) {
    locale = icu::Locale::createCanonical(name);
  }
  if (locale.isBogus() || std::strcmp(locale.getVariant(), "POSIX") == 0) return icu::Locale::getRoot();
  return locale;
}

std::unique_ptr<icu::Collator> MakeCollator(icu::Collator::ECollationStrength strength,
                                           UColAttributeValue alternate = UCOL_NON_IGNORABLE) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(ProcessLocale(), status));
  if (U_FAILURE(status) || !collator) {
    throw com::Exception(std::string("no collator for the process locale: ") + u_errorName(status));
  }
  collator->setStrength(strength);
  collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
  collator->setAttribute(UCOL_ALTERNATE_HANDLING, alternate, status);
  return collator;
}

// Collators are made once per thread: every object that compares text lives
// on its browser window's thread.
const icu::Collator& CaseSensitiveCollator() {
  thread_local std::unique_ptr<icu::Collator> collator = MakeCollator(icu::Collator::TERTIARY);
  return *collator;
}

const icu::Collator& CaseInsensitiveCollator() {
  thread_local std::unique_ptr<icu::Collator> collator = MakeCollator(icu::Collator::SECONDARY);
  return *collator;
}

// Ignores case, spaces and punctuation: the words alone.
const icu::Collator& WordsOnlyCollator() {
  thread_local std::unique_ptr<icu::Collator> collator = MakeCollator(icu::Collator::SECONDARY, UCOL_SHIFTED);
  return *collator;
}

int Compare(const icu::Collator& collator, std::u16string_view a, std::u16string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r = collator.compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                        static_cast<int32_t>(b.size()), status);
  if (U_FAILURE(status)) throw com::Exception(std::string("text comparison failed: ") + u_errorName(status));
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

std::u16string ToStd(const icu::UnicodeString& text) {
  return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

}  // namespace

int LocaleCompare(std::u16string_view a, std::u16string_view b) { return Compare(CaseSensitiveCollator(), a, b); }

int LocaleCompareIgnoreCase(std::u16string_view a, std::u16string_view b) {
  // Words decide first, as in a dictionary; among texts with the same words
  // the one with fewer separators ("plug ins") comes before the one with
  // more ("plug in s"); only then do the separators themselves count.
  if (int byWords = Compare(WordsOnlyCollator(), a, b); byWords != 0) return byWords;
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return Compare(CaseInsensitiveCollator(), a, b);
}

std::u16string LocaleLowerCase(std::u16string_view text) {
  thread_local icu::Locale locale = ProcessLocale();
  icu::UnicodeString s(text.data(), static_cast<int32_t>(text.size()));
  return ToStd(s.toLower(locale));
}

std::u16string NormalizeNfc(std::u16string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) throw com::Exception(std::string("no NFC normaliser: ") + u_errorName(status));
  icu::UnicodeString s(text.data(), static_cast<int32_t>(text.size()));
  if (nfc->isNormalized(s, status) && U_SUCCESS(status)) return std::u16string(text);
  status = U_ZERO_ERROR;
  icu::UnicodeString out = nfc->normalize(s, status);
  if (U_FAILURE(status)) throw com::Exception(std::string("NFC normalisation failed: ") + u_errorName(status));
  return ToStd(out);
}

}  // namespace pelmora
