#include "manager/CountryNames.h"

#include <initializer_list>
#include <string_view>

#include "manager/FieldCatalogue.h"

namespace pelmora::manager {

namespace {

using Names = std::initializer_list<std::string_view>;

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

}  // namespace

std::vector<std::string> CountryAlternatives(const std::string& value) {
  std::string folded = FoldFieldName(value);
  if (folded.empty()) return {};
  for (const auto& names : kCountries) {
    bool named = false;
    for (auto name : names) named = named || FoldFieldName(std::string(name)) == folded;
    if (!named) continue;
    std::vector<std::string> others;
    for (auto name : names) {
      if (FoldFieldName(std::string(name)) != folded) others.emplace_back(name);
    }
    return others;
  }
  return {};
}

}  // namespace pelmora::manager
