/*
 * Holds fixed lower-case UTF-8 word lists that recognise one value written several ways in a form,
 * and exposes each list as a span over static storage. The spans stay valid for the whole run of
 * the program and never copy the tables. Callers read the entries in table order; the tables are
 * not sorted, so lookups scan them.
 */
#include "common/ValueNames.h"

namespace pelmora {

namespace {

// Pairs a full state or province name with its two-letter postal code. A code can sit under more
// than one name: "quebec" and "québec" both give "qc", so a lookup by code can hit several rows.
constexpr TStateName kStates[] = {
    {"alabama", "al"},        {"alaska", "ak"},         {"arizona", "az"},
    {"arkansas", "ar"},       {"california", "ca"},     {"colorado", "co"},
    {"connecticut", "ct"},    {"delaware", "de"},       {"district of columbia", "dc"},
    {"florida", "fl"},        {"georgia", "ga"},        {"hawaii", "hi"},
    {"idaho", "id"},          {"illinois", "il"},       {"indiana", "in"},
    {"iowa", "ia"},           {"kansas", "ks"},         {"kentucky", "ky"},
    {"louisiana", "la"},      {"maine", "me"},          {"maryland", "md"},
    {"massachusetts", "ma"},  {"michigan", "mi"},       {"minnesota", "mn"},
    {"mississippi", "ms"},    {"missouri", "mo"},       {"montana", "mt"},
    {"nebraska", "ne"},       {"nevada", "nv"},         {"new hampshire", "nh"},
    {"new jersey", "nj"},     {"new mexico", "nm"},     {"new york", "ny"},
    {"north carolina", "nc"}, {"north dakota", "nd"},   {"ohio", "oh"},
    {"oklahoma", "ok"},       {"oregon", "or"},         {"pennsylvania", "pa"},
    {"rhode island", "ri"},   {"south carolina", "sc"}, {"south dakota", "sd"},
    {"tennessee", "tn"},      {"texas", "tx"},          {"utah", "ut"},
    {"vermont", "vt"},        {"virginia", "va"},       {"washington", "wa"},
    {"west virginia", "wv"},  {"wisconsin", "wi"},      {"wyoming", "wy"},
    {"puerto rico", "pr"},    {"guam", "gu"},           {"virgin islands", "vi"},
    {"american samoa", "as"}, {"alberta", "ab"},        {"british columbia", "bc"},
    {"manitoba", "mb"},       {"new brunswick", "nb"},  {"newfoundland and labrador", "nl"},
    {"nova scotia", "ns"},    {"ontario", "on"},        {"quebec", "qc"},
    {"québec", "qc"},         {"saskatchewan", "sk"},   {"prince edward island", "pe"},
};

// Holds single letters such as "f", "w" and "ж" next to whole words, and mixes scripts, so entries
// differ in byte length.
constexpr std::string_view kFemale[] = {
    "female",     "f",       "woman",   "women",    "w",        "weiblich", "frau",    "femme",
    "féminin",    "feminin", "mujer",   "femenino", "feminino", "donna",    "femmina", "vrouw",
    "vrouwelijk", "женский", "женщина", "ж",        "kobieta",  "żeński",   "žena",    "ženské",
    "nő",         "kadın",   "女",      "女性",     "여",       "여성",     "girl"};
constexpr std::string_view kMale[] = {
    "male",     "m",      "man",       "men",   "männlich", "mann",   "herr",      "homme",
    "masculin", "hombre", "masculino", "uomo",  "maschio",  "man",    "mannelijk", "мужской",
    "мужчина",  "м",      "mężczyzna", "męski", "muž",      "mužské", "férfi",     "erkek",
    "男",       "男性",   "남",        "남성",  "boy"};
// Some words appear in both a gender list and a salutation list, such as "frau" and "herr", so a
// word can be found in each.
constexpr std::string_view kFemaleSalutations[] = {
    "ms",     "mrs",     "miss",   "frau", "mme",     "madame", "mlle", "sra",   "srta",
    "señora", "signora", "sig.ra", "mevr", "mevrouw", "pani",   "paní", "hölgy", "bayan"};
// "m" appears both here and in the male gender list.
constexpr std::string_view kMaleSalutations[] = {"mr",    "herr",   "m",   "monsieur", "sr",
                                                 "señor", "signor", "sig", "dhr",      "meneer",
                                                 "pan",   "úr",     "bay"};

// Two-letter language codes; the span exposes this pointer array itself.
constexpr const char* kLanguages[] = {"en", "de", "fr", "es", "pt", "it", "nl", "ru",
                                      "pl", "cs", "hu", "tr", "zh", "ja", "ko"};

}  // namespace

std::span<const char* const> PageLanguages() { return kLanguages; }

std::span<const TStateName> StateNames() { return kStates; }

// The flag picks one of the two tables; there is no third list.
std::span<const std::string_view> GenderNames(bool female) {
  return female ? std::span<const std::string_view>(kFemale)
                : std::span<const std::string_view>(kMale);
}

std::span<const std::string_view> SalutationNames(bool female) {
  return female ? std::span<const std::string_view>(kFemaleSalutations)
                : std::span<const std::string_view>(kMaleSalutations);
}

}  // namespace pelmora
