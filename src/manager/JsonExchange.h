#pragma once
// JSON import and export of a vault's profiles (with fields and values),
// synonyms, records (with defaults and notes), page notes, the lexicon and
// the settings. The vault must be unlocked: values are sealed on import and
// unsealed on export. Layout in docs/vault.md.
#include <nlohmann/json.hpp>

#include "manager/Vault.h"

namespace pelmora::manager {

nlohmann::json ExportVault(TVault& vault);
// Merges the document into the vault in one transaction: profiles and fields
// are added or updated, values of a field replaced, records replaced by key
// and name. Raises with one line for a document that does not fit.
void ImportVault(TVault& vault, const nlohmann::json& document);

}  // namespace pelmora::manager
