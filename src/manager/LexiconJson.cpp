/*
 * Converts a TLexicon to and from JSON, with UTF-16 text in the lexicon and UTF-8 in the document.
 * Substitutions and goal lists share one shape, a phrase with its words, and Phrases writes both.
 * Reading starts from a cleared lexicon, fills only the members present, and renormalizes once at
 * the end.
 */
#include "manager/LexiconJson.h"

#include <stdexcept>

#include "platform/com/WideText.h"

namespace pelmora::manager {

namespace {

using nlohmann::json;

// Takes any list of pointer-like entries with Key and Items, which lets substitutions and goal
// lists share it.
json Phrases(const auto& items) {
  json list = json::array();
  for (const auto& item : items) {
    json words = json::array();
    for (const auto& word : item->Items) words.push_back(com::ToUtf8(word));
    list.push_back({{"phrase", com::ToUtf8(item->Key)}, {"words", words}});
  }
  return list;
}

std::vector<std::u16string> Words(const json& list) {
  std::vector<std::u16string> words;
  for (const auto& word : list) words.push_back(com::ToWide(word.get<std::string>()));
  return words;
}

}  // namespace

json LexiconToJson(const TLexicon& lexicon) {
  json stopWords = json::array();
  for (const auto& word : lexicon.StopWords) stopWords.push_back(com::ToUtf8(word));
  return {{"delimiters", com::ToUtf8(lexicon.Delimiters)},
          {"stopWords", stopWords},
          {"substitutions", Phrases(lexicon.Substitutions)},
          {"goalLists", Phrases(lexicon.GoalLists)}};
}

TLexicon LexiconFromJson(const json& document) {
  TLexicon lexicon;
  // Cleared first so the result holds only what the document gives; a missing member leaves that
  // part empty.
  lexicon.Clear();
  try {
    lexicon.Delimiters = com::ToWide(document.value("delimiters", std::string()));
    if (auto it = document.find("stopWords"); it != document.end()) lexicon.SetStopWords(Words(*it));
    if (auto it = document.find("substitutions"); it != document.end()) {
      for (const auto& entry : *it) {
        // An entry without "phrase" or "words", or with a value of the wrong type, raises a json
        // error that is reworded below.
        lexicon.AddSubstitution(com::ToWide(entry.at("phrase").get<std::string>()), Words(entry.at("words")));
      }
    }
    if (auto it = document.find("goalLists"); it != document.end()) {
      for (const auto& entry : *it) {
        TGoalList& list = lexicon.NewGoalList();
        list.Key = com::ToWide(entry.at("phrase").get<std::string>());
        list.AddWords(Words(entry.at("words")));
      }
    }
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("the lexicon does not fit: ") + e.what());
  }
  // Runs once, after every entry has been added.
  lexicon.RenormalizeAll();
  return lexicon;
}

}  // namespace pelmora::manager
