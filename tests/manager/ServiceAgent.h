#pragma once
// A window's agent that asks a manager service in this process directly, as
// the browser side's form items ask the manager over its connection.
#include <string>

#include "bho/FillingAgent.h"
#include "common/PlmServer.h"

namespace pelmora::testing {

class TServiceAgent : public bho::IFillingAgent {
 public:
  TServiceAgent(IPlmServer& server, std::u16string pageUrl)
      : server_(server), pageUrl_(std::move(pageUrl)) {}
  std::u16string PageUrl() override { return pageUrl_; }
  const TLexicon& Lexicon() override { return lexicon_; }
  bool AutoBindEnabled() override { return true; }
  bool PromptLogin() override { return false; }
  void LookupProfileValue(bho::TProfileValueRequest& r) override {
    com::WordBool found, needLogin;
    server_.LookupProfileValue(r.Profile, r.Tag, r.Type, r.Name, r.PageUrl, r.SuggestedField,
                               r.ProfileField, r.ValueKind, r.Value, r.Alternatives, found,
                               needLogin);
    r.Found = static_cast<bool>(found);
    r.NeedLogin = static_cast<bool>(needLogin);
  }

 private:
  IPlmServer& server_;
  std::u16string pageUrl_;
  TLexicon lexicon_;
};

}  // namespace pelmora::testing
