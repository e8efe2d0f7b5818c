#pragma once
// The manager's operations over the vault: every operation of IPlmServer.
// Not thread-safe: the daemon runs one call at a time. Operations that need
// secret values answer needLogin while the vault is locked; those without
// that flag raise an error instead (or answer nothing where that is harmless).
// Each change of stored data is followed by the OnDatabaseChange event.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/Lexicon.h"
#include "common/PlmServer.h"
#include "manager/Catalogue.h"
#include "manager/LoginImport.h"
#include "manager/LoginThrottle.h"
#include "manager/ProfileStore.h"
#include "manager/RecordStore.h"
#include "manager/Vault.h"
#include "platform/com/Object.h"

namespace pelmora::manager {

// Raises an event to every client: member number and its arguments.
using EventRaiser = std::function<void(com::DISPID id, std::vector<Variant> args)>;
// Shows the manager's interface at a page key and record name with the
// caller's text; answers false when it cannot be shown now.
using ManagerOpener = std::function<bool(const std::string& text, const std::string& key, const std::string& name)>;

// An OpenManager request kept until the user sees it.
struct ManagerRequest {
  std::int64_t id = 0;
  std::string text;
  std::string key;
  std::string name;
};

// Ends an operation whose arguments the manager refuses (E_INVALIDARG).
[[noreturn]] void Refuse(const std::string& message);

class TManagerService : public com::Object<IPlmServer> {
 public:
  TManagerService(TVault& vault, std::string dataDir, EventRaiser raise,
                  TLoginThrottle::Now now = TLoginThrottle::Clock::now);

  com::HRESULT GetIDOfName(const std::u16string& name, com::DISPID* id) override;
  com::HRESULT Invoke(com::DISPID id, std::span<Variant> args, Variant* result) override;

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

  // Unlocks the vault with the master password: every login of this process
  // (the socket's Login, the web UI) comes here, so that all share one
  // throttle. Raises "Wrong password" (E_ACCESSDENIED), or the same code at
  // once, unchecked, while the wait after a wrong password runs.
  void UnlockWith(const std::string& password);
  // Locks the vault (idle time, shutdown) and tells the clients when it was open.
  void LockVault();
  // Tells the clients about changes another process (an admin command) made
  // to the vault file, or another machine to the shared vault, since the
  // last look. Raises VaultUnreachable while the shared vault cannot be reached.
  void NoticeOutsideChanges();
  void RaiseQuit();

  // The manager's own interface reads through these and changes through the
  // edits below, each one transaction followed by its events.
  TVault& Vault() { return vault_; }
  TProfileStore& Profiles() { return profiles_; }
  TRecordStore& Records() { return records_; }
  void SetManagerOpener(ManagerOpener opener) { opener_ = std::move(opener); }
  std::vector<ManagerRequest> PendingRequests();
  void DismissRequest(std::int64_t id);
  void AddProfile(const std::string& name);
  void RemoveProfile(const std::string& name);
  // Replaces the profile's values of a field; needs the vault unlocked.
  void PutProfileValues(const std::string& profile, const std::string& field, const std::vector<std::string>& values);
  // Replaces a stored record's data, keeping its kind and page URL.
  void ReplaceRecordData(const std::string& key, const std::string& name, const Blob& data);
  void DeleteRecord(const std::string& key, const std::string& name);
  // Raises for a name that is not a user setting.
  void ChangeSetting(const std::string& name, const std::string& value);
  TLexicon Lexicon();
  void ChangeLexicon(const TLexicon& lexicon);
  void Import(const nlohmann::json& document);
  // Another program's password export, as logins of their sites.
  TLoginImportReport ImportLogins(TLoginSource source, std::string_view text);
  nlohmann::json Export();

 private:
  void Raise(com::DISPID id, std::vector<Variant> args = {});
  void Changed() { Raise(kDispOnDatabaseChange); }
  std::int64_t ActiveProfileId();
  Blob Fetch(std::int64_t kind, const std::string& key, const std::string& name);
  void Store(std::int64_t kind, const std::string& key, const std::string& name, const std::string& url,
             const Blob& data, const Blob& structure);
  std::string FindSameData(std::int64_t kind, const std::string& key, const Blob& data);
  struct ResolvedField {
    ProfileField field;
    bool chosenForPage = false;  // the user bound the page field to it on that page
  };
  std::optional<ResolvedField> ResolveField(const std::string& pageKey, const std::string& name,
                                            const std::string& type, const std::string& bound,
                                            const std::string& suggested);
  // The profile whose defaults apply: the active one, or none but the
  // all-profiles defaults when the vault has no profile.
  std::int64_t DefaultsProfileId();
  // A name no record of the key has: its host, then "host 2", "host 3", ...
  std::string UnusedName(const std::string& key);
  const TCatalogue& Catalogue();
  // Raises OnLexiconChange and OnLanguageChange when those changed since the last look.
  void RaiseLexiconAndLanguage();

  TVault& vault_;
  TProfileStore profiles_;
  TRecordStore records_;
  std::string dataDir_;
  EventRaiser raise_;
  TLoginThrottle loginThrottle_;
  ManagerOpener opener_;
  std::map<std::string, TCatalogue> catalogues_;
  std::int64_t dataVersion_ = 0;
  std::string lexiconRevision_;
  std::string language_;
};

}  // namespace pelmora::manager
