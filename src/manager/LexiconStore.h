#pragma once
// The lexicon the manager serves, kept as its version-12 stream. A new vault
// starts with the default lexicon: the built-in word knowledge plus common
// phrases that name one another on page lists (titles, answers, countries).
#include "common/Lexicon.h"
#include "manager/Sqlite.h"

namespace pelmora::manager {

TLexicon DefaultLexicon();
// The stored stream (the default lexicon's when none is stored).
Blob LoadLexiconStream(TDatabase& db);
TLexicon LoadLexicon(TDatabase& db);
// Stores a lexicon and bumps the lexicon revision setting, in the caller's transaction.
void StoreLexicon(TDatabase& db, const TLexicon& lexicon);

}  // namespace pelmora::manager
