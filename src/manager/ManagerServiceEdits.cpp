// The changes the manager's own interface makes. Each is one transaction
// through the same stores as the socket's operations (so values stay
// sealed) and is followed by the events the clients expect.
#include "manager/CardStructure.h"
#include "manager/JsonExchange.h"
#include "manager/LexiconStore.h"
#include "manager/ManagerService.h"
#include "manager/Settings.h"
#include "platform/com/Exception.h"

namespace pelmora::manager {

// Reads the kept OpenManager requests in ascending id order. It uses no transaction and does not
// check whether the vault is unlocked.
std::vector<ManagerRequest> TManagerService::PendingRequests() {
  std::vector<ManagerRequest> list;
  auto s = vault_.db().Prepare("SELECT id, text, page_key, name FROM manager_requests ORDER BY id");
  while (s.Step()) list.push_back({s.Int(0), s.Text(1), s.Text(2), s.Text(3)});
  return list;
}

// Deleting an id that is not stored removes nothing and raises nothing. No change event follows,
// since only the request list changed.
void TManagerService::DismissRequest(std::int64_t id) {
  vault_.db().Transaction(
      [&] { vault_.db().Prepare("DELETE FROM manager_requests WHERE id = ?1").Bind(1, id).Run(); });
}

void TManagerService::AddProfile(const std::string& name) {
  // The change event is raised only after the transaction returns, so a profile store that raises
  // here leaves the clients unnotified.
  vault_.db().Transaction([&] { profiles_.Add(name); });
  Changed();
}

void TManagerService::RemoveProfile(const std::string& name) {
  vault_.db().Transaction([&] { profiles_.Remove(name); });
  Changed();
}

void TManagerService::PutProfileValues(const std::string& profile, const std::string& field,
                                       const std::vector<std::string>& values) {
  // A locked vault is refused before any lookup, so no name checks run without the key.
  if (!vault_.Unlocked()) throw VaultLocked();
  auto profileId = profiles_.Find(profile);
  // An empty profile name is refused even when the lookup finds a row for it.
  if (!profileId || profile.empty()) Refuse("no profile is named \"" + profile + "\"");
  auto fieldRow = profiles_.FindField(field);
  if (!fieldRow) Refuse("no profile field is named \"" + field + "\"");
  vault_.db().Transaction([&] { profiles_.ReplaceValues(*profileId, fieldRow->id, values); });
  Changed();
}

void TManagerService::ReplaceRecordData(const std::string& key, const std::string& name,
                                        const Blob& data) {
  if (!vault_.Unlocked()) throw VaultLocked();
  auto row = records_.Find(key, name);
  if (!row) Refuse("no record \"" + name + "\" is stored for " + key);
  Blob structure;
  // Only form cards carry a structure. It is rebuilt from the new data so that later page matching
  // compares against the card's current fields; other kinds store an empty structure.
  if (row->kind == kKindFormCard) {
    auto set = ParseFormSet(data);
    if (!set) Refuse("the form set is not a valid stream");
    structure = FormSetBytes(CardStructure(*set));
  }
  // Passing the row's own kind and stored URL keeps both. Store runs the transaction and raises
  // the change event itself, so none is raised here.
  Store(row->kind, key, name, records_.Url(row->id), data, structure);
}

void TManagerService::DeleteRecord(const std::string& key, const std::string& name) {
  if (!vault_.Unlocked()) throw VaultLocked();
  // The transaction hands back the lambda's result, so false means no record of that key and name
  // existed.
  if (!vault_.db().Transaction([&] { return records_.Remove(key, name); })) {
    Refuse("no record \"" + name + "\" is stored for " + key);
  }
  Changed();
}

void TManagerService::ChangeSetting(const std::string& name, const std::string& value) {
  CheckUserSetting(name, value);
  // Loading the catalogue before the write means a language without one raises while the stored
  // setting is still untouched.
  if (name == setting::kLanguage)
    TCatalogue::Load(dataDir_, value);  // raises for a language without catalogue
  vault_.db().Transaction([&] { PutSetting(vault_.db(), name, value); });
  // Runs after the commit, so the comparison with the last look sees the new value.
  RaiseLexiconAndLanguage();
  Changed();
}

TLexicon TManagerService::Lexicon() { return LoadLexicon(vault_.db()); }

void TManagerService::ChangeLexicon(const TLexicon& lexicon) {
  vault_.db().Transaction([&] { StoreLexicon(vault_.db(), lexicon); });
  RaiseLexiconAndLanguage();
  Changed();
}

void TManagerService::Import(const nlohmann::json& document) {
  ImportVault(vault_, document);
  RaiseLexiconAndLanguage();
  Changed();
}

TLoginImportReport TManagerService::ImportLogins(TLoginSource source, std::string_view text) {
  TLoginImportReport report = ImportLoginExport(vault_, source, text);
  // The change event is raised whatever the report says, even when nothing was imported.
  Changed();
  return report;
}

nlohmann::json TManagerService::Export() {
  // Exported values need the key, so a locked vault is refused here.
  if (!vault_.Unlocked()) throw VaultLocked();
  return ExportVault(vault_);
}

}  // namespace pelmora::manager
