/*
 * Gathers a country's other names from two sources: a fixed table of everyday names and codes, and
 * ICU's region codes and display names in the pages' languages. The value is folded first. The
 * table row that contains it gives the first names, and the value or one of those names then leads
 * to an ICU region whose codes and names are added. AddNew keeps the list free of the value itself
 * and of names that fold alike.
 */
#include "manager/CountryNames.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <initializer_list>
#include <string_view>

#include "common/ValueNames.h"
#include "manager/FieldCatalogue.h"

namespace pelmora::manager {

namespace {

using Names = std::initializer_list<std::string_view>;

// A row is found by any of its names after folding, and only the first matching row is used.
const std::initializer_list<Names> kCountries = {
    {"Germany", "Deutschland", "Allemagne", "Alemania", "Germania", "Duitsland", "Германия", "DE", "DEU"},
    {"Austria", "Österreich", "Autriche", "Austria", "Oostenrijk", "Австрия", "AT", "AUT"},
    {"Switzerland", "Schweiz", "Suisse", "Svizzera", "Suiza", "Zwitserland", "Швейцария", "CH", "CHE"},
    {"France", "Frankreich", "Francia", "Frankrijk", "Франция", "FR", "FRA"},
    {"Spain", "España", "Spanien", "Espagne", "Spagna", "Spanje", "Испания", "ES", "ESP"},
    {"Italy", "Italia", "Italien", "Italie", "Italië", "Италия", "IT", "ITA"},
    {"Netherlands", "Nederland", "Niederlande", "Pays-Bas", "Países Bajos", "Paesi Bassi", "Holland",
     "Нидерланды", "NL", "NLD"},
    {"Belgium", "België", "Belgique", "Belgien", "Bélgica", "Belgio", "Бельгия", "BE", "BEL"},
    {"United Kingdom", "Great Britain", "UK", "GB", "GBR", "England", "Vereinigtes Königreich", "Royaume-Uni",
     "Reino Unido", "Regno Unito", "Verenigd Koninkrijk", "Великобритания"},
    {"United States", "United States of America", "USA", "US", "America", "Vereinigte Staaten", "États-Unis",
     "Estados Unidos", "Stati Uniti", "Verenigde Staten", "США"},
    {"Canada", "Kanada", "Канада", "CA", "CAN"},
    {"Russia", "Russian Federation", "Россия", "Russland", "Russie", "Rusia", "Russia", "Rusland", "RU", "RUS"},
    {"Poland", "Polska", "Polen", "Pologne", "Polonia", "Польша", "PL", "POL"},
    {"Portugal", "Portogallo", "Португалия", "PT", "PRT"},
    {"Ireland", "Éire", "Irland", "Irlande", "Irlanda", "Ierland", "Ирландия", "IE", "IRL"},
    {"Sweden", "Sverige", "Schweden", "Suède", "Suecia", "Svezia", "Zweden", "Швеция", "SE", "SWE"},
    {"Norway", "Norge", "Norwegen", "Norvège", "Noruega", "Norvegia", "Noorwegen", "Норвегия", "NO", "NOR"},
    {"Denmark", "Danmark", "Dänemark", "Danemark", "Dinamarca", "Danimarca", "Denemarken", "Дания", "DK", "DNK"},
    {"Finland", "Suomi", "Finnland", "Finlande", "Finlandia", "Финляндия", "FI", "FIN"},
    {"Ukraine", "Україна", "Ucrania", "Ucraina", "Oekraïne", "Украина", "UA", "UKR"},
    {"Japan", "日本", "Japon", "Japón", "Giappone", "Япония", "JP", "JPN"},
    {"China", "中国", "Chine", "Cina", "Китай", "CN", "CHN"},
    {"Australia", "Australien", "Australie", "Австралия", "AU", "AUS"},
    {"Brazil", "Brasil", "Brasilien", "Brésil", "Brasile", "Brazilië", "Бразилия", "BR", "BRA"},
    {"Mexico", "México", "Mexiko", "Mexique", "Messico", "Мексика", "MX", "MEX"},
};

// The region whose code or name in one of the pages' languages is the
// folded value, or empty.
std::string RegionNamed(const std::string& folded) {
  // getISOCountries ends with a null pointer; regions are tried in ICU's order, and the first
  // whose two-letter code, three-letter code or display name in any page language folds to the
  // value wins.
  for (const char* const* code = icu::Locale::getISOCountries(); *code; ++code) {
    icu::Locale region("", *code);
    if (FoldFieldName(*code) == folded || FoldFieldName(region.getISO3Country()) == folded) return *code;
    for (const char* language : PageLanguages()) {
      icu::UnicodeString name;
      std::string utf8;
      region.getDisplayCountry(icu::Locale(language), name).toUTF8String(utf8);
      if (FoldFieldName(utf8) == folded) return *code;
    }
  }
  return {};
}

// The region's codes and its names in the pages' languages.
std::vector<std::string> RegionNames(const std::string& code) {
  icu::Locale region("", code.c_str());
  // The two codes come first, then one display name per page language; duplicates are left for
  // AddNew to drop.
  std::vector<std::string> names{code, region.getISO3Country()};
  for (const char* language : PageLanguages()) {
    icu::UnicodeString name;
    std::string utf8;
    region.getDisplayCountry(icu::Locale(language), name).toUTF8String(utf8);
    names.push_back(std::move(utf8));
  }
  return names;
}

void AddNew(std::vector<std::string>& names, const std::string& name, const std::string& folded) {
  std::string key = FoldFieldName(name);
  // A name that folds to nothing, to the asked value, or to an already kept name is skipped, so
  // "Austria", listed twice in its row, is added once.
  if (key.empty() || key == folded) return;
  for (const auto& known : names)
    if (FoldFieldName(known) == key) return;
  names.push_back(name);
}

}  // namespace

std::vector<std::string> CountryAlternatives(const std::string& value) {
  std::string folded = FoldFieldName(value);
  // A value of only spaces or punctuation names no country.
  if (folded.empty()) return {};
  std::vector<std::string> others;
  for (const auto& names : kCountries) {
    bool named = false;
    for (auto name : names) named = named || FoldFieldName(std::string(name)) == folded;
    if (!named) continue;
    for (auto name : names) AddNew(others, std::string(name), folded);
    break;
  }
  // ICU knows every country's name in every language: the names above are
  // the everyday ones it does not ("USA", "Holland", "England").
  std::string code;
  // Tries the value itself, then each table name in order, until ICU names a region. For
  // "Holland", which the comment above says ICU lacks, others[0], "Netherlands", is tried next. i
  // runs up to others.size() because index 0 stands for the value.
  for (std::size_t i = 0; code.empty() && i <= others.size(); ++i)
    code = RegionNamed(i == 0 ? folded : FoldFieldName(others[i - 1]));
  // With no region found, only the table's names are returned; ICU's names are appended after
  // them.
  if (!code.empty())
    for (const auto& name : RegionNames(code)) AddNew(others, name, folded);
  return others;
}

}  // namespace pelmora::manager
