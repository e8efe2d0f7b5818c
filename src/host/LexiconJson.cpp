/*
 * Converts a TLexicon to and from JSON, with wide text written as UTF-8 strings. Substitutions and
 * goal lists share one item shape. ItemsToJson writes that shape, and ItemFromJson reads it into
 * an entry newly appended to the lexicon. Reading clears the lexicon first and treats absent
 * members as empty, so a partial object gives a partial lexicon.
 */
#include "host/LexiconJson.h"

#include "host/CommandRegistry.h"

namespace pelmora::host {

namespace {

Json ListToJson(const TWideStringList& list) {
  Json out = Json::array();
  for (const auto& text : list) out.push_back(WideToJson(text));
  return out;
}

void ListFromJson(const Json& value, const char* key, TWideStringList& list) {
  for (const auto& text : ArrayMember(value, key)) list.Add(WideValue(text));
}

template <class Item>
Json ItemsToJson(const std::vector<std::unique_ptr<Item>>& items) {
  Json out = Json::array();
  for (const auto& item : items) {
    out.push_back(Json{{"key", WideToJson(item->Key)},
                       {"normalKey", WideToJson(item->NormalKey)},
                       {"items", ListToJson(item->Items)},
                       {"normalItems", ListToJson(item->NormalItems)}});
  }
  return out;
}

// Lists are appended to rather than replaced, which depends on the entry being fresh.
void ItemFromJson(const Json& value, TBaseList& item) {
  ObjectValue(value, "lexicon item");
  item.Key = WideMember(value, "key");
  item.NormalKey = WideMember(value, "normalKey");
  ListFromJson(value, "items", item.Items);
  ListFromJson(value, "normalItems", item.NormalItems);
}

}  // namespace

Json LexiconToJson(const TLexicon& lexicon) {
  return Json{{"delimiters", WideToJson(lexicon.Delimiters)},
              {"joinChar", WideToJson(std::u16string(1, lexicon.JoinChar))},
              {"stopWords", ListToJson(lexicon.StopWords)},
              {"substitutions", ItemsToJson(lexicon.Substitutions)},
              {"goalLists", ItemsToJson(lexicon.GoalLists)}};
}

void LexiconFromJson(const Json& value, TLexicon& lexicon) {
  ObjectValue(value, "lexicon");
  lexicon.Clear();
  lexicon.Delimiters = WideMember(value, "delimiters");
  // Without joinChar, the value left by Clear stays. A given joinChar must be one code unit, so an
  // empty string or a surrogate pair is refused.
  if (value.contains("joinChar")) {
    std::u16string join = WideMember(value, "joinChar");
    if (join.size() != 1) throw CommandError("\"joinChar\" must be one UTF-16 code unit", 2);
    lexicon.JoinChar = join.front();
  }
  ListFromJson(value, "stopWords", lexicon.StopWords);
  for (const auto& item : ArrayMember(value, "substitutions"))
    ItemFromJson(item, lexicon.NewSubstitution());
  for (const auto& item : ArrayMember(value, "goalLists"))
    ItemFromJson(item, lexicon.NewGoalList());
}

}  // namespace pelmora::host
