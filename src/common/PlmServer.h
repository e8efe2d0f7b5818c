#pragma once
// The manager's interface as the browser side sees it. Every operation raises
// (com::OleException with the failed result code) when the manager answers an
// error or cannot be reached; out values are written only on success.
// Operations also travel late-bound: the interface's member numbers are the
// slot numbers 7 to 37, and Invoke takes every argument in call order, with
// the out and in-out ones as variants the callee fills.
#include <cstdint>

#include "platform/com/Dispatch.h"
#include "platform/com/Guid.h"
#include "platform/com/Variant.h"

namespace pelmora {

using com::Variant;
using com::WideString;
using com::WordBool;

inline constexpr com::CLSID CLSID_PlmServer = com::Guid::literal("{6C1F2A94-3B7E-4D0A-9E51-2F8C7D40B6A1}");
inline constexpr com::IID IID_IPlmServer = com::Guid::literal("{6C1F2A95-3B7E-4D0A-9E51-2F8C7D40B6A1}");
inline constexpr com::IID IID_IPlmServerEvents = com::Guid::literal("{6C1F2A96-3B7E-4D0A-9E51-2F8C7D40B6A1}");

// Member numbers of the manager's events.
inline constexpr com::DISPID kDispOnQuit = 201;
inline constexpr com::DISPID kDispOnLanguageChange = 202;
inline constexpr com::DISPID kDispOnLogin = 203;
inline constexpr com::DISPID kDispOnLexiconChange = 204;
inline constexpr com::DISPID kDispOnDatabaseChange = 205;

// Record kinds besides form cards, which have their own operations.
inline constexpr std::int32_t kRecordNavigation = 1;
inline constexpr std::int32_t kRecordMail = 2;

// The suggested profile field of a profile look-up (LookupProfileValue) that
// says the page's own signals name no profile field, or one the filler must
// not fill: only the user's bindings and synonyms answer it. An empty
// suggestion leaves the field to the manager's table of names.
inline constexpr char16_t kNoProfileField[] = u"-";

class IPlmServer : public com::IDispatch {
 public:
  static constexpr com::IID kIID = IID_IPlmServer;
  using Base = com::IDispatch;

  virtual void LookupProfileValue(const WideString& profile, const WideString& tag, const WideString& type,
                                  const WideString& name, const WideString& url, const WideString& suggestedField,
                                  WideString& profileField,
                                  std::int32_t& valueKind, WideString& value, WideString& alternatives,
                                  WordBool& found, WordBool& needLogin) = 0;
  virtual void GetProfiles(Variant& names, WideString& active) = 0;
  virtual void GetProfileFields(Variant& fields, WordBool& needLogin) = 0;
  virtual void SelectProfile(const WideString& name) = 0;
  virtual void OpenManager(const WideString& text, const WideString& key, const WideString& name) = 0;
  virtual void ListRecords(const WideString& key, Variant& lines, WideString& suggestedName) = 0;
  virtual void RemoveRecord(const WideString& key, const WideString& name, WordBool& needLogin) = 0;
  virtual void Login(const WideString& password) = 0;
  virtual void Logout() = 0;
  virtual void IsLoggedIn(WordBool& loggedIn) = 0;
  virtual void MakeDefault(const WideString& key, const WideString& name, const WideString& profile,
                           WordBool allProfiles) = 0;
  virtual void PutSynonym(const WideString& profileField, const WideString& synonym, std::int32_t kind) = 0;
  virtual void GetCardInfo(std::int32_t cardNumber, WideString& caption, WideString& text) = 0;
  virtual void GetPageInfo(const WideString& key, WideString& caption, WideString& text) = 0;
  virtual void MatchPage(const WideString& key, const Variant& formSet, Variant& matches, WideString& defaultSet,
                         WideString& defaultCard, WordBool& found) = 0;
  virtual void PutFieldValue(std::int32_t reserved, const WideString& profileField, const WideString& value,
                             WordBool& needLogin) = 0;
  virtual void NotifyPageChange() = 0;
  virtual void GetViewMode(std::int32_t& viewMode) = 0;
  virtual void GetAdvertising(const Variant& request, Variant& reply) = 0;
  virtual void FetchFormSet(const WideString& key, const WideString& name, const WideString& url, Variant& formSet,
                            WordBool& needLogin) = 0;
  virtual void SaveFormCard(const WideString& key, const WideString& name, const WideString& url,
                            const Variant& formSet, WordBool& saved, WordBool& needLogin) = 0;
  virtual void FindFormCard(const WideString& key, const Variant& formSet, WideString& name) = 0;
  virtual void FindRecord(std::int32_t kind, const WideString& key, const Variant& data, WideString& name) = 0;
  virtual void SaveRecord(std::int32_t kind, const WideString& key, const WideString& name, const WideString& url,
                          const Variant& data, WordBool& saved, WordBool& needLogin) = 0;
  virtual void GetPageRecords(std::int32_t kind, const WideString& key, Variant& names, WideString& defaultName) = 0;
  virtual void FetchRecord(std::int32_t kind, const WideString& key, const WideString& name, const WideString& url,
                           Variant& data, WordBool& needLogin) = 0;
  virtual void GetLexicon(Variant& lexicon) = 0;
  virtual void TranslateCaptions(const Variant& captions, Variant& translated) = 0;
  virtual void GetSettings(std::int32_t& packed) = 0;
  virtual void SetDefaultSettings(std::int32_t packed) = 0;
  virtual void PutFieldValues(const WideString& values) = 0;

 protected:
  ~IPlmServer() = default;
};

}  // namespace pelmora
