#pragma once
// An agent whose manager holds a few profile values in memory and may be
// locked: a locked manager answers every look-up with "login needed" until
// the login prompt (answering as told) unlocks it.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bho/FillingAgent.h"

namespace pelmora::test {

struct TProfileValue {
  std::u16string profileField;
  std::u16string value;
  std::int32_t kind = vkPlain;
  std::u16string alternatives;
};

class TFakeFillingAgent : public bho::IFillingAgent {
 public:
  std::u16string PageUrl() override { return u"http://shop.example/order"; }
  const TLexicon& Lexicon() override { return lexicon; }
  bool AutoBindEnabled() override { return autoBind; }
  bool PromptLogin() override {
    ++prompts;
    if (promptAnswer) locked = false;
    return promptAnswer;
  }
  void LookupProfileValue(bho::TProfileValueRequest& request) override {
    ++lookups;
    askedPages.push_back(request.PageUrl);
    if (locked) {
      request.NeedLogin = true;
      return;
    }
    auto found = values.find({request.Tag, request.Type, request.Name});
    request.Found = found != values.end();
    if (!request.Found) return;
    request.ProfileField = found->second.profileField;
    request.Value = found->second.value;
    request.ValueKind = found->second.kind;
    request.Alternatives = found->second.alternatives;
  }

  // (tag, type, name) → what the profile holds for that field
  std::map<std::tuple<std::u16string, std::u16string, std::u16string>, TProfileValue> values;
  TLexicon lexicon;
  bool autoBind = true;
  bool locked = false;
  bool promptAnswer = true;
  int prompts = 0;
  int lookups = 0;
  std::vector<std::u16string> askedPages;  // the page each look-up named
};

}  // namespace pelmora::test
