/*
 * The service object that clients of the daemon call by dispatch id: GetIDOfName and Invoke hand
 * calls to SlotOfName and InvokeSlot. Its methods fill out-parameters or raise an OleException. It
 * works over the vault, its profiles and records, and raises events through the callback given at
 * construction. It remembers the data version, lexicon revision and language it last saw, so
 * NoticeOutsideChanges can tell when another process changed the database and raise the matching
 * events. Every unlock passes through one TLoginThrottle.
 */
#include "manager/ManagerService.h"

#include <chrono>

#include "common/CommaText.h"
#include "common/PlmServerBridge.h"
#include "common/StreamPrimitives.h"
#include "common/TransitRecords.h"
#include "manager/BannerContent.h"
#include "manager/ValueAlternatives.h"
#include "manager/FieldCatalogue.h"
#include "manager/LexiconStore.h"
#include "manager/ManagerText.h"
#include "manager/Settings.h"
#include "platform/com/Exception.h"

namespace pelmora::manager {

namespace {

// The label each collected value is sealed with in PutFieldValues.
constexpr const char* kCollectedLabel = "collected_values.value";

}  // namespace

// Always throws, with E_INVALIDARG, so code after a Refuse call runs only when the check passed.
void Refuse(const std::string& message) { throw com::OleException(message, com::E_INVALIDARG); }

TManagerService::TManagerService(TVault& vault, std::string dataDir, EventRaiser raise, TLoginThrottle::Now now)
    : vault_(vault),
      profiles_(vault),
      records_(vault),
      dataDir_(std::move(dataDir)),
      raise_(std::move(raise)),
      loginThrottle_(std::move(now)) {
  // Taken at construction, so NoticeOutsideChanges reacts only to changes made after the service
  // was built.
  dataVersion_ = vault_.db().DataVersion();
  lexiconRevision_ = GetSetting(vault_.db(), setting::kLexiconRevision);
  language_ = GetSetting(vault_.db(), setting::kLanguage);
}

com::HRESULT TManagerService::GetIDOfName(const std::u16string& name, com::DISPID* id) {
  return SlotOfName(name, id);
}

com::HRESULT TManagerService::Invoke(com::DISPID id, std::span<Variant> args, Variant*) {
  return InvokeSlot(*this, id, args);
}

void TManagerService::Raise(com::DISPID id, std::vector<Variant> args) {
  // Without a callback, events are dropped.
  if (raise_) raise_(id, std::move(args));
}

void TManagerService::RaiseQuit() { Raise(kDispOnQuit); }

void TManagerService::LockVault() {
  // Locking a vault that is already locked raises nothing, so OnLogin(false) marks a real change.
  if (!vault_.Unlocked()) return;
  vault_.Lock();
  Raise(kDispOnLogin, {Variant(false)});
}

void TManagerService::NoticeOutsideChanges() {
  TDatabase& db = vault_.db();
  // Refresh runs every time. A change it brought in counts even when DataVersion is unchanged.
  bool brought = vault_.store().Refresh();
  std::int64_t version = db.DataVersion();
  if (version == dataVersion_ && !brought) return;
  dataVersion_ = version;
  // Lexicon and language events go out before the general Changed notice.
  RaiseLexiconAndLanguage();
  Changed();
}

void TManagerService::RaiseLexiconAndLanguage() {
  TDatabase& db = vault_.db();
  // Each event is raised only when the setting differs from the value last seen, which is then
  // updated.
  if (auto revision = GetSetting(db, setting::kLexiconRevision); revision != lexiconRevision_) {
    lexiconRevision_ = revision;
    Raise(kDispOnLexiconChange);
  }
  if (auto language = GetSetting(db, setting::kLanguage); language != language_) {
    language_ = language;
    Raise(kDispOnLanguageChange);
  }
}

std::int64_t TManagerService::ActiveProfileId() {
  // Asks with an empty name and refuses when that yields no profile. DefaultsProfileId asks the
  // same but falls back to kAllProfiles.
  auto id = profiles_.Find({});
  if (!id) Refuse("the vault has no profile");
  return *id;
}

std::int64_t TManagerService::DefaultsProfileId() { return profiles_.Find({}).value_or(kAllProfiles); }

// --- session -------------------------------------------------------------

void TManagerService::Login(const WideString& password) {
  // The UTF-8 copy of the password is zeroed on both paths, including when UnlockWith throws for a
  // refused or wrong attempt.
  std::string secret = U8(password);
  try {
    UnlockWith(secret);
  } catch (...) {
    std::fill(secret.begin(), secret.end(), '\0');
    throw;
  }
  std::fill(secret.begin(), secret.end(), '\0');
}

void TManagerService::UnlockWith(const std::string& password) {
  // Refused before the password is checked. The wait is rounded up, so 1.2 s left reads "try again
  // in 2 s".
  if (auto wait = loginThrottle_.WaitLeft(); wait > TLoginThrottle::Clock::duration::zero()) {
    auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
    throw com::OleException("Too many wrong passwords: try again in " + std::to_string(seconds) + " s",
                            com::E_ACCESSDENIED);
  }
  // Read before Unlock so OnLogin(true) is raised only on the change from locked to unlocked. A
  // right password on an unlocked vault still resets the throttle.
  bool wasLocked = !vault_.Unlocked();
  // An empty password counts as wrong and lengthens the wait without calling Unlock.
  if (password.empty() || !vault_.Unlock(password)) {
    loginThrottle_.Failed();
    throw com::OleException("Wrong password", com::E_ACCESSDENIED);
  }
  loginThrottle_.Succeeded();
  if (wasLocked) Raise(kDispOnLogin, {Variant(true)});
}

void TManagerService::Logout() { LockVault(); }

void TManagerService::IsLoggedIn(WordBool& loggedIn) { loggedIn = WordBool::from(vault_.Unlocked()); }

// --- profiles ------------------------------------------------------------

void TManagerService::GetProfiles(Variant& names, WideString& active) {
  Variant::StringArray list;
  for (const auto& name : profiles_.Names()) list.push_back(W(name));
  names = std::move(list);
  active = W(profiles_.ActiveName());
}

void TManagerService::GetProfileFields(Variant& fields, WordBool& needLogin) {
  needLogin = WordBool::from(!vault_.Unlocked());
  if (needLogin) return;
  // The second column is only handed back with the user's choice: it carries
  // no value, so that listing the fields reveals nothing of the profile.
  Variant::StringArray triples;
  // Three strings per field (name, an empty value, group), so two fields give six entries.
  for (const auto& field : profiles_.Fields()) {
    triples.push_back(W(field.name));
    triples.push_back(WideString());
    triples.push_back(W(field.group));
  }
  fields = std::move(triples);
}

void TManagerService::SelectProfile(const WideString& name) {
  try {
    // A runtime_error from Select becomes an E_INVALIDARG refusal, and Changed runs only after a
    // successful selection.
    vault_.db().Transaction([&] { profiles_.Select(U8(name)); });
  } catch (const std::runtime_error& e) {
    Refuse(e.what());
  }
  Changed();
}

// Precedence: an explicit bound name (recorded as the page's binding), then the page's stored
// binding, then a synonym, then the browser's suggestion, and last the built-in table of names.
// chosenForPage is true only for the first two, and LookupProfileValue needs that for credentials.
std::optional<TManagerService::ResolvedField> TManagerService::ResolveField(const std::string& pageKey,
                                                                            const std::string& name,
                                                                            const std::string& type,
                                                                            const std::string& bound,
                                                                            const std::string& suggested) {
  if (!bound.empty()) {
    auto field = profiles_.FindField(bound);
    // An unknown bound name ends the search with none instead of falling through to the other
    // ways.
    if (!field) return std::nullopt;
    // The page field is bound to this profile field from now on.
    if (!name.empty()) vault_.db().Transaction([&] { profiles_.PutBinding(pageKey, name, field->id); });
    return ResolvedField{*field, true};
  }
  if (!name.empty()) {
    if (auto field = profiles_.FieldForBinding(pageKey, name)) return ResolvedField{*field, true};
    // A synonym matches any page, so it does not count as chosen for the page.
    if (auto field = profiles_.FieldForSynonym(name)) return ResolvedField{*field, false};
  }
  // The browser side read the page's own signals for the field (its labels,
  // autocomplete token, name and type) and names the profile field they ask
  // for, or none (kNoProfileField); an old browser side leaves it to the
  // table of names.
  if (suggested == U8(kNoProfileField)) return std::nullopt;
  if (!suggested.empty()) {
    // A suggested name that is no profile field gives none; the built-in table is not consulted.
    if (auto field = profiles_.FindField(suggested)) return ResolvedField{*field, false};
    return std::nullopt;
  }
  std::string builtIn = BuiltInFieldFor(name, type);
  if (builtIn.empty()) return std::nullopt;
  if (auto field = profiles_.FindField(builtIn)) return ResolvedField{*field, false};
  return std::nullopt;
}

void TManagerService::LookupProfileValue(const WideString& profile, const WideString&, const WideString& type,
                                         const WideString& name, const WideString& url,
                                         const WideString& suggestedField, WideString& profileField,
                                         std::int32_t& valueKind, WideString& value, WideString& alternatives,
                                         WordBool& found, WordBool& needLogin) {
  // Found and alternatives are reset first, so each early return reports nothing found.
  found = WordBool::from(false);
  alternatives.clear();
  needLogin = WordBool::from(!vault_.Unlocked());
  if (needLogin) return;
  auto profileId = profiles_.Find(U8(profile));
  if (!profileId) return;
  // profileField carries a bound name in and the resolved field's name out.
  auto resolved = ResolveField(PageKeyOf(U8(url)), U8(name), U8(type), U8(profileField), U8(suggestedField));
  if (!resolved) return;
  // Names and addresses may be offered on any page; a password goes only
  // where the user bound the field on that page (a card stored for the page
  // brings its own values and never comes here).
  bool credential = IsCredentialField(resolved->field.name) || FoldFieldName(U8(type)) == "password";
  // A credential needs chosenForPage, which only a bound name or a stored binding for this page
  // gives.
  if (credential && !resolved->chosenForPage) return;
  auto values = profiles_.Values(*profileId, resolved->field.id);
  if (values.empty()) return;
  std::vector<std::u16string> others;
  // The first value is the answer and the rest join the alternatives. With values "A" and "B" and
  // no other names, value is "A", alternatives hold "B" and valueKind is vkPlain.
  for (std::size_t i = 1; i < values.size(); ++i) others.push_back(W(values[i]));
  auto names = ValueAlternatives(resolved->field.name, values.front());
  for (const auto& other : names) others.push_back(W(other));
  profileField = W(resolved->field.name);
  value = W(values.front());
  // Other names of a country, a state or a gender are matched through the
  // lexicon against list options.
  valueKind = names.empty() ? vkPlain : vkSynonyms;
  alternatives = CommaText(others);
  found = WordBool::from(true);
}

void TManagerService::PutSynonym(const WideString& profileField, const WideString& synonym, std::int32_t) {
  auto field = profiles_.FindField(U8(profileField));
  // The priority argument is ignored; an unknown field name is refused before any write.
  if (!field) Refuse("no profile field is named \"" + U8(profileField) + "\"");
  vault_.db().Transaction([&] { profiles_.PutSynonym(field->id, U8(synonym)); });
  Changed();
}

void TManagerService::PutFieldValue(std::int32_t, const WideString& profileField, const WideString& value,
                                    WordBool& needLogin) {
  needLogin = WordBool::from(!vault_.Unlocked());
  if (needLogin) return;
  // Checked only once the vault is unlocked, so a locked vault reports needLogin rather than a
  // refusal.
  if (profileField.empty() || value.empty()) Refuse("a profile field and a value are needed");
  bool added = vault_.db().Transaction([&] {
    // EnsureField creates a missing field in the custom group. ActiveProfileId may refuse inside
    // the transaction, and Changed follows only when AddValue returns true.
    std::int64_t field = profiles_.EnsureField(U8(profileField), kCustomFieldGroup);
    return profiles_.AddValue(ActiveProfileId(), field, U8(value));
  });
  if (added) Changed();
}

void TManagerService::PutFieldValues(const WideString& values) {
  if (!vault_.Unlocked()) throw VaultLocked();
  std::vector<std::string> lines;
  std::string text = U8(values);
  // Splits on CRLF, drops empty lines and keeps a last line that has no CRLF; "a\r\n\r\nb" gives
  // "a" and "b". After the last piece, start passes the size and the loop ends.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (lines.empty()) return;
  vault_.db().Transaction([&] {
    for (const auto& line : lines) {
      // Each line is sealed with kCollectedLabel before it is stored.
      vault_.db().Prepare("INSERT INTO collected_values(value) VALUES(?1)").Bind(1, vault_.SealText(line, kCollectedLabel)).Run();
    }
  });
  Changed();
}

// --- settings, lexicon, captions, banner ----------------------------------

void TManagerService::GetSettings(std::int32_t& packed) {
  // Only the low 8 bits of the stored setting are handed out.
  packed = static_cast<std::int32_t>(GetIntSetting(vault_.db(), setting::kPacked) & 0xFF);
}

void TManagerService::SetDefaultSettings(std::int32_t packed) {
  // Masked to 8 bits as GetSettings reads it.
  vault_.db().Transaction([&] { PutSetting(vault_.db(), setting::kPacked, std::to_string(packed & 0xFF)); });
  Changed();
}

void TManagerService::GetViewMode(std::int32_t& viewMode) {
  viewMode = static_cast<std::int32_t>(GetIntSetting(vault_.db(), setting::kViewMode) & 0xFF);
}

void TManagerService::GetLexicon(Variant& lexicon) { lexicon = StreamVariant(LoadLexiconStream(vault_.db())); }

const TCatalogue& TManagerService::Catalogue() {
  // The language is read on each call, and a catalogue is loaded once per language and then kept,
  // so a language change picks up the matching one.
  std::string language = GetSetting(vault_.db(), setting::kLanguage);
  auto it = catalogues_.find(language);
  if (it == catalogues_.end()) it = catalogues_.emplace(language, TCatalogue::Load(dataDir_, language)).first;
  return it->second;
}

void TManagerService::TranslateCaptions(const Variant& captions, Variant& translated) {
  TMemoryStream in(BytesOf(captions));
  std::int32_t count = 0;
  // A negative count or one above a caption per 4 remaining bytes empties the reply before any
  // loop; 12 bytes left allow at most 3.
  if (!ReadInt32(in, count) || count < 0 || static_cast<std::size_t>(count) > in.Remaining() / 4) {
    translated = {};
    return;
  }
  const TCatalogue& catalogue = Catalogue();
  TMemoryStream out;
  WriteInt32(out, count);
  for (std::int32_t i = 0; i < count; ++i) {
    WideString caption;
    // A caption cut short empties the whole reply; no partial translation is returned.
    if (!ReadWideString(in, caption)) {
      translated = {};
      return;
    }
    WriteWideString(out, W(catalogue.Translate(U8(caption))));
  }
  translated = StreamVariant(out.Bytes());
}

void TManagerService::GetAdvertising(const Variant& request, Variant& reply) {
  reply = BannerReply(vault_.db(), request);
}

// Does nothing.
void TManagerService::NotifyPageChange() {}

void TManagerService::OpenManager(const WideString& text, const WideString& key, const WideString& name) {
  // Shown now when the interface runs; else kept until the user next opens it.
  if (opener_ && opener_(U8(text), U8(key), U8(name))) return;
  // Kept with its creation time in seconds since the epoch, from SQLite's strftime('%s','now').
  vault_.db().Transaction([&] {
    vault_.db()
        .Prepare("INSERT INTO manager_requests(text, page_key, name, created) VALUES(?1, ?2, ?3, strftime('%s','now'))")
        .Bind(1, U8(text))
        .Bind(2, U8(key))
        .Bind(3, U8(name))
        .Run();
  });
}

}  // namespace pelmora::manager
