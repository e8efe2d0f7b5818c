#pragma once
// What a page form item needs of the window's agent to fill from the user's
// data: the page URL, the lexicon, the "Auto bind fields of new forms"
// setting, the login prompt and the manager's profile look-up.
#include <cstdint>
#include <string>

#include "common/Lexicon.h"
#include "common/TransitRecords.h"

namespace pelmora::bho {

// One profile look-up: the field is described by the request's first six
// values; the manager answers the rest.
struct TProfileValueRequest {
  std::u16string Profile;  // empty for the active profile
  std::u16string Tag;
  std::u16string Type;
  std::u16string Name;
  std::u16string PageUrl;
  // The profile field the page's own signals name (labels, autocomplete,
  // name, type), or kNoProfileField; the user's bindings and synonyms come
  // first.
  std::u16string SuggestedField;
  std::u16string ProfileField;       // in and out: the profile field the value came from
  std::int32_t ValueKind = vkPlain;  // in and out
  std::u16string Value;              // in and out
  std::u16string Alternatives;       // out, comma text
  bool Found = false;                // out
  bool NeedLogin = false;            // out: the manager is locked
};

class IFillingAgent {
 public:
  virtual ~IFillingAgent() = default;

  virtual std::u16string PageUrl() = 0;
  virtual const TLexicon& Lexicon() = 0;
  virtual bool AutoBindEnabled() = 0;
  // Asks the user to unlock the manager; false when he declined or it failed.
  virtual bool PromptLogin() = 0;
  // The manager's profile look-up; throws when the manager call fails.
  virtual void LookupProfileValue(TProfileValueRequest& request) = 0;
};

}  // namespace pelmora::bho
