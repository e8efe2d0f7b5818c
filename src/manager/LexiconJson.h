#pragma once
// The lexicon as JSON, for export and import:
//   {"delimiters": "...", "stopWords": [...],
//    "substitutions": [{"phrase": "...", "words": [...]}], "goalLists": [...same...]}
#include <nlohmann/json.hpp>

#include "common/Lexicon.h"

namespace pelmora::manager {

nlohmann::json LexiconToJson(const TLexicon& lexicon);
// Raises with one line for a document that does not fit.
TLexicon LexiconFromJson(const nlohmann::json& document);

}  // namespace pelmora::manager
