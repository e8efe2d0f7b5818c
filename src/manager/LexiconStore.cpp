/*
 * Keeps the manager's lexicon as one serialized stream in row 1 of the lexicon table. Loading
 * falls back to a default lexicon built from kPhrases when no row exists, so a new vault reads the
 * defaults without storing them. Storing upserts that row and bumps the lexicon revision setting.
 */
#include "manager/LexiconStore.h"

#include <string>

#include "manager/Settings.h"

namespace pelmora::manager {

namespace {

// One substitution: a phrase and the words that stand for it on pages.
struct Phrase {
  const char16_t* phrase;
  std::initializer_list<const char16_t*> words;
};

const Phrase kPhrases[] = {
    {u"mister", {u"mr", u"herr", u"monsieur", u"señor", u"signor"}},
    {u"missis", {u"mrs", u"ms", u"frau", u"madame", u"señora", u"signora"}},
    {u"yes", {u"ja", u"oui", u"si", u"sí", u"da"}},
    {u"no", {u"nein", u"non", u"niet"}},
    {u"male", {u"man", u"männlich", u"homme", u"hombre", u"uomo"}},
    {u"female", {u"woman", u"weiblich", u"femme", u"mujer", u"donna"}},
    {u"united states", {u"usa", u"us", u"united states of america", u"america"}},
    {u"united kingdom", {u"uk", u"great britain", u"gb", u"england"}},
    {u"germany", {u"deutschland", u"de"}},
};

}  // namespace

TLexicon DefaultLexicon() {
  TLexicon lexicon;
  for (const auto& p : kPhrases) {
    // Each phrase becomes one substitution; its words are copied into owned strings.
    lexicon.AddSubstitution(p.phrase, std::vector<std::u16string>(p.words.begin(), p.words.end()));
  }
  return lexicon;
}

Blob LoadLexiconStream(TDatabase& db) {
  // Only row id 1 is ever read or written.
  auto s = db.Prepare("SELECT data FROM lexicon WHERE id = 1");
  if (s.Step()) return s.BlobAt(0);
  // No stored row: the default lexicon is serialized and returned without being saved.
  TMemoryStream stream;
  DefaultLexicon().SaveToStream(stream);
  return stream.Bytes();
}

TLexicon LoadLexicon(TDatabase& db) {
  TMemoryStream stream(LoadLexiconStream(db));
  TLexicon lexicon;
  lexicon.LoadFromStream(stream, kLexiconStreamVersion);
  return lexicon;
}

void StoreLexicon(TDatabase& db, const TLexicon& lexicon) {
  TMemoryStream stream;
  lexicon.SaveToStream(stream);
  // The upsert inserts the row on the first store and replaces its data afterwards.
  db.Prepare("INSERT INTO lexicon(id, data) VALUES(1, ?1) ON CONFLICT(id) DO UPDATE SET data = ?1")
      .Bind(1, stream.Bytes())
      .Run();
  // The revision goes up by one per store, for example 4 to "5", so readers can tell the lexicon
  // changed.
  PutSetting(db, setting::kLexiconRevision, std::to_string(GetIntSetting(db, setting::kLexiconRevision) + 1));
}

}  // namespace pelmora::manager
