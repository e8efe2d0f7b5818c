#pragma once
// Logins read from another program's export become login records
// (common/LoginCard.h): a form card filed under the key of the login's site
// origin, named by its user name (the site's host when it has none), with
// the login's note as the record's note. The same login (origin and user
// name) twice, in the export or already in the vault, is one record: the
// later password, both notes. A record of the name that is no login (a form
// card the user stored) is left alone; the login takes "NAME (imported)".
#include <cstddef>
#include <vector>

#include "manager/LoginExports.h"
#include "manager/Vault.h"

namespace pelmora::manager {

struct TLoginImportResult {
  std::size_t Stored = 0;  // records written
  std::size_t Merged = 0;  // logins that met the same login before them
};

// One transaction; the vault must be unlocked.
TLoginImportResult StoreLogins(TVault& vault, const std::vector<TImportedLogin>& logins);

// An export read and stored: what the user is told afterwards.
struct TLoginImportReport {
  TLoginImportResult Stored;
  std::vector<TLoginProblem> Problems;
  std::size_t Skipped = 0;
  // "imported 12 logins (2 merged with the same login); 1 entry not imported"
  std::string Summary() const;
};

// Reads the export and stores its logins (see ReadLoginExport, StoreLogins).
TLoginImportReport ImportLoginExport(TVault& vault, TLoginSource source, std::string_view text);

}  // namespace pelmora::manager
