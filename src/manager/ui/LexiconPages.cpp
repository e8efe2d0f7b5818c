// The lexicon: stop words and substitutions, added and removed one at a
// time. Changes go through the lexicon's JSON form so they are normalised
// exactly as an import would.
#include "manager/LexiconJson.h"
#include "manager/ui/UiRoutes.h"

namespace pelmora::manager::ui {

namespace {

using nlohmann::json;

// Every element must be a string, or get throws. ["a", "b"] gives "a, b".
std::string Joined(const json& words) {
  std::string out;
  for (const auto& word : words) out += (out.empty() ? "" : ", ") + word.get<std::string>();
  return out;
}

// The words of "a, b c; d": commas separate, spaces inside a word stay.
std::vector<std::string> WordsOf(const std::string& text) {
  // Runs while start is at most the length, so the piece after the last comma is read too. Each
  // piece is trimmed of spaces and tabs, and empty pieces are dropped: " a b ,,c" gives "a b" and
  // "c"; an empty text gives none.
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    // On an all-blank piece the first erase empties it, and find_last_not_of's npos plus one wraps
    // to 0, so the second erase removes nothing.
    word.erase(0, word.find_first_not_of(" \t"));
    word.erase(word.find_last_not_of(" \t") + 1);
    if (!word.empty()) words.push_back(word);
    start = end + 1;
  }
  return words;
}

// Reads the lexicon through its JSON form, expecting a stopWords array of strings and a
// substitutions array of phrase and words objects. Each chip is its own form that posts its word
// for removal.
PageParts LexiconPage(UiRequest& r) {
  json lexicon = LexiconToJson(r.service->Lexicon());
  std::string body =
      "<section><h2>Stop words</h2><p class=\"hint\">Words left out when values are compared with "
      "the options of page lists.</p><ul class=\"chips\">";
  for (const auto& word : lexicon["stopWords"]) {
    std::string w = word.get<std::string>();
    body += "<li>" +
            PostForm(
                r.Form(), "/lexicon/stopword/delete",
                Hidden("word", w) + "<span>" + Esc(w) + "</span>" + Button("Remove " + w, "chip")) +
            "</li>";
  }
  body += "</ul>" +
          PostForm(r.Form(), "/lexicon/stopword/add",
                   Input("stop-word", "word", "Stop word", "") + Button("Add"), "inline") +
          "</section>";
  body +=
      "<section><h2>Substitutions</h2><p class=\"hint\">A phrase and the words that mean the same "
      "on page "
      "lists.</p><table><thead><tr><th scope=\"col\">Phrase</th><th scope=\"col\">Words</th>"
      "<th scope=\"col\">Actions</th></tr></thead><tbody>";
  for (const auto& entry : lexicon["substitutions"]) {
    std::string phrase = entry["phrase"].get<std::string>();
    body += "<tr><th scope=\"row\">" + Esc(phrase) + "</th><td>" + Esc(Joined(entry["words"])) +
            "</td><td>" +
            PostForm(r.Form(), "/lexicon/substitution/delete",
                     Hidden("phrase", phrase) + Button("Remove", "danger")) +
            "</td></tr>";
  }
  body +=
      "</tbody></table><h3>New substitution</h3>" +
      PostForm(r.Form(), "/lexicon/substitution/add",
               Input("sub-phrase", "phrase", "Phrase", "") +
                   Input("sub-words", "words", "Words (separated by commas)", "") + Button("Add"),
               "inline") +
      "</section>";
  return {"Lexicon", "/lexicon", body};
}

// Applies a change to the lexicon's JSON form and stores the result.
template <class Change>
void EditLexicon(UiRequest& r, Change change) {
  // Round trip: the stored lexicon goes to JSON, the change is applied, and LexiconFromJson turns
  // it back before ChangeLexicon stores it. An exception thrown by change stops before anything is
  // stored.
  json lexicon = LexiconToJson(r.service->Lexicon());
  change(lexicon);
  r.service->ChangeLexicon(LexiconFromJson(lexicon));
}

std::string Required(const UiRequest& r, const char* name, const char* what) {
  // An empty value or one of only spaces and tabs counts as missing. Any other value is returned
  // untrimmed, so " x " stays " x ".
  std::string value = r.Param(name);
  if (value.find_first_not_of(" \t") == std::string::npos)
    throw std::runtime_error(std::string(what) + " is needed");
  return value;
}

void EraseWhere(json& list, const std::function<bool(const json&)>& match) {
  // erase returns the element after the removed one, so adjacent matches are not skipped and every
  // match is removed.
  for (auto it = list.begin(); it != list.end();) it = match(*it) ? list.erase(it) : it + 1;
}

}  // namespace

void InstallLexiconPages(TUiRoutes& routes) {
  routes.Page("/lexicon", LexiconPage);
  routes.Change("/lexicon/stopword/add", [](UiRequest& r) {
    std::string word = Required(r, "word", "a stop word");
    EditLexicon(r, [&](json& l) {
      for (const auto& w : l["stopWords"]) {
        // An exact string comparison, so a word differing only in case is not caught by this
        // check.
        if (w == word) throw std::runtime_error("\"" + word + "\" is a stop word already");
      }
      l["stopWords"].push_back(word);
    });
    return UiReply{"Added the stop word " + word};
  });
  routes.Change("/lexicon/stopword/delete", [](UiRequest& r) {
    std::string word = r.Param("word");
    EditLexicon(
        r, [&](json& l) { EraseWhere(l["stopWords"], [&](const json& w) { return w == word; }); });
    return UiReply{"Removed the stop word " + word};
  });
  routes.Change("/lexicon/substitution/add", [](UiRequest& r) {
    std::string phrase = Required(r, "phrase", "a phrase");
    auto words = WordsOf(r.Param("words"));
    if (words.empty()) throw std::runtime_error("a substitution needs at least one word");
    EditLexicon(r, [&](json& l) {
      // No check for an existing phrase is made here. Delete removes every entry with the phrase,
      // including duplicates.
      l["substitutions"].push_back({{"phrase", phrase}, {"words", words}});
    });
    return UiReply{"Added the substitution " + phrase};
  });
  routes.Change("/lexicon/substitution/delete", [](UiRequest& r) {
    std::string phrase = r.Param("phrase");
    EditLexicon(r, [&](json& l) {
      EraseWhere(l["substitutions"], [&](const json& s) { return s["phrase"] == phrase; });
    });
    return UiReply{"Removed the substitution " + phrase};
  });
}

}  // namespace pelmora::manager::ui
