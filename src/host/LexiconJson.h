#pragma once
// A lexicon as JSON: delimiters, joinChar, stopWords, and substitutions and
// goalLists as {key, normalKey, items, normalItems}.
#include "common/Lexicon.h"
#include "host/JsonText.h"

namespace pelmora::host {

Json LexiconToJson(const TLexicon& lexicon);
// Replaces the lexicon's content; forms are taken as given, not worked out.
void LexiconFromJson(const Json& value, TLexicon& lexicon);

}  // namespace pelmora::host
