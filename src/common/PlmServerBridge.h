#pragma once
// The two directions between typed manager calls and their late-bound form
// (slot number and a list of every parameter in call order).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/PlmServer.h"

namespace pelmora {

// Calls the typed operation of `slot` on `server` with the values in `params`
// (already of the parameter types, see ExpandSent) and writes its out values back.
void InvokeTyped(IPlmServer& server, std::int32_t slot, std::vector<Variant>& params);

// IDispatch for any IPlmServer: member numbers are slot numbers, and Invoke
// takes every parameter in call order, writing back the out values; errors
// become their result codes (DISP_E_EXCEPTION for errors without one).
com::HRESULT SlotOfName(const std::u16string& name, com::DISPID* id);
com::HRESULT InvokeSlot(IPlmServer& server, com::DISPID id, std::span<Variant> args);

// Implements every typed operation by one late-bound call, for servers that
// live behind a transport.
class TPlmServerLateBound : public IPlmServer {
 public:
  void LookupProfileValue(const WideString& profile, const WideString& tag, const WideString& type,
                          const WideString& name, const WideString& url, const WideString& suggestedField,
                          WideString& profileField,
                          std::int32_t& valueKind, WideString& value, WideString& alternatives, WordBool& found,
                          WordBool& needLogin) override;
  void GetProfiles(Variant& names, WideString& active) override;
  void GetProfileFields(Variant& fields, WordBool& needLogin) override;
  void SelectProfile(const WideString& name) override;
  void OpenManager(const WideString& text, const WideString& key, const WideString& name) override;
  void ListRecords(const WideString& key, Variant& lines, WideString& suggestedName) override;
  void RemoveRecord(const WideString& key, const WideString& name, WordBool& needLogin) override;
  void Login(const WideString& password) override;
  void Logout() override;
  void IsLoggedIn(WordBool& loggedIn) override;
  void MakeDefault(const WideString& key, const WideString& name, const WideString& profile,
                   WordBool allProfiles) override;
  void PutSynonym(const WideString& profileField, const WideString& synonym, std::int32_t kind) override;
  void GetCardInfo(std::int32_t cardNumber, WideString& caption, WideString& text) override;
  void GetPageInfo(const WideString& key, WideString& caption, WideString& text) override;
  void MatchPage(const WideString& key, const Variant& formSet, Variant& matches, WideString& defaultSet,
                 WideString& defaultCard, WordBool& found) override;
  void PutFieldValue(std::int32_t reserved, const WideString& profileField, const WideString& value,
                     WordBool& needLogin) override;
  void NotifyPageChange() override;
  void GetViewMode(std::int32_t& viewMode) override;
  void GetAdvertising(const Variant& request, Variant& reply) override;
  void FetchFormSet(const WideString& key, const WideString& name, const WideString& url, Variant& formSet,
                    WordBool& needLogin) override;
  void SaveFormCard(const WideString& key, const WideString& name, const WideString& url, const Variant& formSet,
                    WordBool& saved, WordBool& needLogin) override;
  void FindFormCard(const WideString& key, const Variant& formSet, WideString& name) override;
  void FindRecord(std::int32_t kind, const WideString& key, const Variant& data, WideString& name) override;
  void SaveRecord(std::int32_t kind, const WideString& key, const WideString& name, const WideString& url,
                  const Variant& data, WordBool& saved, WordBool& needLogin) override;
  void GetPageRecords(std::int32_t kind, const WideString& key, Variant& names, WideString& defaultName) override;
  void FetchRecord(std::int32_t kind, const WideString& key, const WideString& name, const WideString& url,
                   Variant& data, WordBool& needLogin) override;
  void GetLexicon(Variant& lexicon) override;
  void TranslateCaptions(const Variant& captions, Variant& translated) override;
  void GetSettings(std::int32_t& packed) override;
  void SetDefaultSettings(std::int32_t packed) override;
  void PutFieldValues(const WideString& values) override;

 protected:
  ~TPlmServerLateBound() = default;
  // Sends the call; on return the out and in-out entries of params hold the answer.
  virtual void CallSlot(std::int32_t slot, std::vector<Variant>& params) = 0;
};

}  // namespace pelmora
