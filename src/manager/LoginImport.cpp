/*
 * Turns logins read from another program's export into form-card login records in the vault and
 * reports how it went. StoreLogins first folds repeats within the export by origin and user name.
 * Then, inside one database transaction, it looks each login up by page key and name: it merges
 * with a stored login of the same user, or steps on to a "(imported N)" name past any other
 * record. ImportLoginExport reads the export, stores its logins and hands the reader's problems
 * and skipped count to the report, whose Summary turns the counts into one line.
 */
#include "manager/LoginImport.h"

#include <map>

#include "common/LoginCard.h"
#include "manager/CardStructure.h"
#include "manager/ManagerText.h"
#include "manager/RecordStore.h"
#include "platform/com/WideText.h"

namespace pelmora::manager {

namespace {

// A note that the other already contains is not repeated. Earlier "a b" and later "b" give "a b";
// earlier "x" and later "y" give "x", a blank line, then "y".
std::string MergedNote(const std::string& earlier, const std::string& later) {
  if (later.empty() || earlier.find(later) != std::string::npos) return earlier;
  if (earlier.empty() || later.find(earlier) != std::string::npos) return later;
  return earlier + "\n\n" + later;
}

std::string HostOfOrigin(const std::string& origin) { return origin.substr(origin.find("://") + 3); }

// The user of the stored login record, or none for a record that is no login.
std::optional<std::u16string> StoredLoginUser(TRecordStore& records, const RecordRow& row) {
  // Only a form card can hold a login. A form card that parses but is no login set also gives
  // none, so StoreLogins passes over its name.
  if (row.kind != kKindFormCard) return std::nullopt;
  auto set = ParseFormSet(records.Data(row.id));
  if (!set || !IsLoginSet(*set)) return std::nullopt;
  return LoginUser(set->Cards.front());
}

}  // namespace

TLoginImportResult StoreLogins(TVault& vault, const std::vector<TImportedLogin>& logins) {
  if (!vault.Unlocked()) throw VaultLocked();
  TLoginImportResult result;
  // The export's own repeats first: one login per origin and user name.
  std::vector<TImportedLogin> unique;
  // Maps origin and user to the index of the first such login in unique, so a later repeat updates
  // that entry in place and export order is kept.
  std::map<std::pair<std::string, std::string>, std::size_t> seen;
  for (const auto& login : logins) {
    auto [it, added] = seen.emplace(std::pair(login.Origin, login.User), unique.size());
    if (added) {
      unique.push_back(login);
      continue;
    }
    // A repeat counts as merged; the kept entry keeps its place, takes the later password and
    // gains the later note.
    ++result.Merged;
    TImportedLogin& kept = unique[it->second];
    kept.Password = login.Password;
    kept.Note = MergedNote(kept.Note, login.Note);
  }
  TRecordStore records(vault);
  // Every login of the export is saved within this single transaction.
  vault.db().Transaction([&] {
    for (const auto& login : unique) {
      const std::string key = PageKeyOf(login.Origin);
      // A login without a user name is named by its host, e.g. "example.com".
      const std::string base = login.User.empty() ? HostOfOrigin(login.Origin) : login.User;
      const std::u16string user = com::ToWide(login.User);
      std::string name = base;
      std::string note = login.Note;
      // Tries base, then "base (imported)", "base (imported 2)" and so on. The loop stops at a
      // free name or at a stored login of the same user, whose name is reused and whose note is
      // merged ahead of the new one.
      for (int n = 1;; ++n) {
        auto row = records.Find(key, name);
        if (!row) break;
        auto storedUser = StoredLoginUser(records, *row);
        if (storedUser && *storedUser == user) {
          ++result.Merged;
          note = MergedNote(records.Note(row->id), note);
          break;
        }
        name = base + (n == 1 ? " (imported)" : " (imported " + std::to_string(n) + ")");
      }
      TTransitFormSet set;
      set.Cards.push_back(MakeLoginCard(com::ToWide(login.Origin), user, com::ToWide(login.Password)));
      records.Save(kKindFormCard, key, name, login.Origin, FormSetBytes(set),
                   FormSetBytes(CardStructure(set)));
      // The note is set after Save by looking the record up again by key and name to get its id.
      records.SetNote(records.Find(key, name)->id, note);
      ++result.Stored;
    }
  });
  return result;
}

// With 12 stored, 2 merged and 1 problem this gives "imported 12 logins (2 repeats merged with the
// same login); 1 entry not imported". Merged counts both repeats within the export and matches
// already in the vault.
std::string TLoginImportReport::Summary() const {
  auto count = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string text = "imported " + count(Stored.Stored, "login", "logins");
  if (Stored.Merged > 0) text += " (" + count(Stored.Merged, "repeat", "repeats") + " merged with the same login)";
  if (!Problems.empty()) text += "; " + count(Problems.size(), "entry", "entries") + " not imported";
  if (Skipped > 0) text += "; " + count(Skipped, "entry that is no login", "entries that are no logins") + " left out";
  return text;
}

TLoginImportReport ImportLoginExport(TVault& vault, TLoginSource source, std::string_view text) {
  // Checked before the export is read, so a locked vault raises before any parsing; StoreLogins
  // checks again.
  if (!vault.Unlocked()) throw VaultLocked();
  TLoginExport read = ReadLoginExport(source, text);
  TLoginImportReport report;
  report.Stored = StoreLogins(vault, read.Logins);
  report.Problems = std::move(read.Problems);
  report.Skipped = read.Skipped;
  return report;
}

}  // namespace pelmora::manager
