/*
 * Fills a new vault database with one active profile named Default, each default profile field at
 * positions 0, 1, 2… in catalogue order, and the default lexicon.
 */
#include "manager/VaultDefaults.h"

#include "manager/FieldCatalogue.h"
#include "manager/LexiconStore.h"

namespace pelmora::manager {

void WriteDefaultContent(TDatabase& db) {
  db.Prepare("INSERT INTO profiles(name, active) VALUES(?1, 1)").Bind(1, std::string("Default")).Run();
  std::int64_t position = 0;
  for (const auto& field : DefaultProfileFields()) {
    db.Prepare("INSERT INTO profile_fields(name, group_name, position) VALUES(?1, ?2, ?3)")
        .Bind(1, std::string(field.name))
        .Bind(2, std::string(field.group))
        .Bind(3, position++)
        .Run();
  }
  StoreLexicon(db, DefaultLexicon());
}

}  // namespace pelmora::manager
