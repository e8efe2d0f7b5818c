// The record operations of the manager service: form cards, navigation
// records and mail cards, their defaults and notes.
#include <algorithm>

#include "common/LoginCard.h"
#include "platform/win/Origins.h"
#include "common/StreamPrimitives.h"
#include "manager/CardStructure.h"
#include "manager/ManagerService.h"
#include "manager/ManagerText.h"
#include "platform/com/Exception.h"

namespace pelmora::manager {

namespace {

void CheckRecordKind(std::int32_t kind) {
  if (kind != kRecordNavigation && kind != kRecordMail) Refuse("unknown record kind " + std::to_string(kind));
}

// Int32 n, then n pairs of key and name.
Variant NamePairs(const std::vector<RecordRow>& rows) {
  if (rows.empty()) return {};
  TMemoryStream out;
  WriteInt32(out, static_cast<std::int32_t>(rows.size()));
  for (const auto& row : rows) {
    WriteWideString(out, W(row.key));
    WriteWideString(out, W(row.name));
  }
  return StreamVariant(out.Bytes());
}

// "example.com" for "https://example.com/login": the start of a new record's name.
std::string HostOf(const std::string& key) {
  std::size_t start = key.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  std::string host = key.substr(start, key.find('/', start) - start);
  return host.empty() ? std::string("Record") : host;
}

}  // namespace

Blob TManagerService::Fetch(std::int64_t kind, const std::string& key, const std::string& name) {
  auto row = records_.Find(key, name);
  if (!row || row->kind != kind) return {};
  return records_.Data(row->id);
}

std::string TManagerService::UnusedName(const std::string& key) {
  std::string base = HostOf(key), name = base;
  for (int n = 2; records_.Find(key, name); ++n) name = base + " " + std::to_string(n);
  return name;
}

void TManagerService::Store(std::int64_t kind, const std::string& key, const std::string& name,
                            const std::string& url, const Blob& data, const Blob& structure) {
  if (data.empty()) Refuse("a record needs data");
  vault_.db().Transaction([&] {
    // A record stored without asking the user (on submit) comes without a
    // name: it gets the one the store dialog would have suggested.
    const std::string stored = name.empty() ? UnusedName(key) : name;
    // A record saved under a stored one's name is a new record in its place:
    // the old one goes with its defaults and note. Both in one transaction,
    // so a save that fails keeps the old record.
    records_.Remove(key, stored);
    records_.Save(kind, key, stored, url, data, structure);
  });
  Changed();
}

std::string TManagerService::FindSameData(std::int64_t kind, const std::string& key, const Blob& data) {
  if (!vault_.Unlocked() || data.empty()) return {};  // without the key stored data cannot be compared
  auto given = kind == kKindFormCard ? ParseFormSet(data) : std::nullopt;
  for (const auto& row : records_.List(key, kind)) {
    Blob stored = records_.Data(row.id);
    bool same = stored == data;
    if (!same && given) {
      auto storedSet = ParseFormSet(stored);
      same = storedSet && SameFormData(*storedSet, *given);
    }
    if (same) return row.name;
  }
  return {};
}

void TManagerService::ListRecords(const WideString& key, Variant& lines, WideString& suggestedName) {
  std::string k = U8(key);
  std::int64_t profile = DefaultsProfileId();
  auto rows = records_.List(k);
  Variant::StringArray list;
  for (const auto& row : rows) {
    bool isDefault = records_.DefaultName(k, row.kind, profile) == row.name;
    list.push_back(W((isDefault ? "1=" : "0=") + row.name));
  }
  lines = std::move(list);
  suggestedName = W(UnusedName(k));
}

void TManagerService::RemoveRecord(const WideString& key, const WideString& name, WordBool& needLogin) {
  needLogin = WordBool::from(!vault_.Unlocked());
  if (needLogin) return;
  bool removed = vault_.db().Transaction([&] { return records_.Remove(U8(key), U8(name)); });
  if (removed) Changed();
}

void TManagerService::MakeDefault(const WideString& key, const WideString& name, const WideString& profile,
                                  WordBool allProfiles) {
  std::string k = U8(key), n = U8(name);
  std::int64_t profileId = kAllProfiles;
  if (!allProfiles) {
    auto id = profiles_.Find(U8(profile));
    if (!id) Refuse("no profile is named \"" + U8(profile) + "\"");
    profileId = *id;
  }
  vault_.db().Transaction([&] {
    if (n.empty()) {
      // Dropping concerns the form card of the key, the only default a page's fill dialog drops.
      records_.DropDefault(k, kKindFormCard, profileId);
      return;
    }
    auto row = records_.Find(k, n);
    if (!row) Refuse("no record \"" + n + "\" is stored for " + k);
    records_.SetDefault(k, row->kind, profileId, row->name);
  });
  Changed();
}

void TManagerService::GetCardInfo(std::int32_t cardNumber, WideString& caption, WideString& text) {
  auto row = records_.FindById(cardNumber);
  if (!row) return;
  caption = W(row->name);
  if (vault_.Unlocked()) text = W(records_.Note(row->id));
}

void TManagerService::GetPageInfo(const WideString& key, WideString& caption, WideString& text) {
  if (!vault_.Unlocked()) return;
  if (auto note = records_.PageNote(U8(key))) {
    caption = W(note->first);
    text = W(note->second);
  }
}

void TManagerService::MatchPage(const WideString& key, const Variant& formSet, Variant& matches,
                                WideString& defaultSet, WideString& defaultCard, WordBool& found) {
  std::string k = U8(key);
  auto page = ParseFormSet(BytesOf(formSet));
  std::vector<RecordRow> fitting;
  std::int32_t bestScore = 0;
  std::size_t bestRow = 0;
  std::size_t logins = 0;
  // The page key's own cards, then the logins of its site, filed under the
  // key of the site's origin whatever page they sign in on.
  const std::string originKey = OriginKeyOf(k);
  auto consider = [&](const std::string& recordKey, bool loginsOnly) {
    for (const auto& row : records_.List(recordKey, kKindFormCard)) {
      auto stored = ParseFormSet(records_.Structure(row.id));
      if (!stored) continue;
      bool login = IsLoginSet(*stored);
      if (loginsOnly && !login) continue;
      std::int32_t score = SetSimilarity(*stored, *page);
      if (score == 0) continue;
      if (login) ++logins;
      fitting.push_back(row);
      if (score > bestScore) bestScore = score, bestRow = fitting.size() - 1;
    }
  };
  if (page) {
    consider(k, false);
    if (originKey != k) consider(originKey, true);
  }
  std::string chosenKey = k;
  std::string chosen = records_.DefaultName(k, kKindFormCard, DefaultsProfileId());
  if (chosen.empty() && originKey != k && bestScore <= kLoginScore) {
    // The login the user made the default of its site, unless a card of the
    // page itself fits better.
    std::string login = records_.DefaultName(originKey, kKindFormCard, DefaultsProfileId());
    bool fits = std::any_of(fitting.begin(), fitting.end(), [&](const RecordRow& row) {
      return row.key == originKey && row.name == login;
    });
    if (fits) chosen = login, chosenKey = originKey;
  }
  // Without a default the best card is filled by itself, but among several
  // logins of the site the user chooses.
  if (chosen.empty() && bestScore > 0 && (bestScore > kLoginScore || logins == 1)) {
    chosen = fitting[bestRow].name;
    chosenKey = fitting[bestRow].key;
  }
  matches = NamePairs(fitting);
  defaultSet = W(chosen.empty() ? std::string() : chosenKey);
  defaultCard = W(chosen);
  found = WordBool::from(!chosen.empty());
}

void TManagerService::FetchFormSet(const WideString& key, const WideString& name, const WideString& url,
                                   Variant& formSet, WordBool& needLogin) {
  formSet = Variant();
  needLogin = WordBool::from(!vault_.Unlocked());
  if (needLogin) return;
  auto row = records_.Find(U8(key), U8(name));
  if (!row || row->kind != kKindFormCard) return;
  // The page key drops "www."; a card's values still go only to the origin
  // (scheme, host, port) of the page it was stored from (of its key when it
  // came without that page's address).
  std::string storedFrom = records_.Url(row->id);
  if (!SameOrigin(W(storedFrom.empty() ? U8(key) : storedFrom), url)) return;
  formSet = StreamVariant(records_.Data(row->id));
}

void TManagerService::SaveFormCard(const WideString& key, const WideString& name, const WideString& url,
                                   const Variant& formSet, WordBool& saved, WordBool& needLogin) {
  saved = WordBool::from(false);
  needLogin = WordBool::from(!vault_.Unlocked());
  if (needLogin) return;
  Blob data = BytesOf(formSet);
  auto set = ParseFormSet(data);
  if (!set) Refuse("the form set is not a valid stream");
  Store(kKindFormCard, U8(key), U8(name), U8(url), data, FormSetBytes(CardStructure(*set)));
  saved = WordBool::from(true);
}

void TManagerService::FindFormCard(const WideString& key, const Variant& formSet, WideString& name) {
  name = W(FindSameData(kKindFormCard, U8(key), BytesOf(formSet)));
}

void TManagerService::FindRecord(std::int32_t kind, const WideString& key, const Variant& data, WideString& name) {
  CheckRecordKind(kind);
  name = W(FindSameData(kind, U8(key), BytesOf(data)));
}

void TManagerService::SaveRecord(std::int32_t kind, const WideString& key, const WideString& name,
                                 const WideString& url, const Variant& data, WordBool& saved, WordBool& needLogin) {
  CheckRecordKind(kind);
  saved = WordBool::from(false);
  needLogin = WordBool::from(!vault_.Unlocked());
  if (needLogin) return;
  Store(kind, U8(key), U8(name), U8(url), BytesOf(data), {});
  saved = WordBool::from(true);
}

void TManagerService::GetPageRecords(std::int32_t kind, const WideString& key, Variant& names,
                                     WideString& defaultName) {
  CheckRecordKind(kind);
  std::string k = U8(key);
  names = NamePairs(records_.List(k, kind));
  defaultName = W(records_.DefaultName(k, kind, DefaultsProfileId()));
}

void TManagerService::FetchRecord(std::int32_t kind, const WideString& key, const WideString& name,
                                  const WideString&, Variant& data, WordBool& needLogin) {
  CheckRecordKind(kind);
  needLogin = WordBool::from(!vault_.Unlocked());
  if (needLogin) return;
  data = StreamVariant(Fetch(kind, U8(key), U8(name)));
}

}  // namespace pelmora::manager
