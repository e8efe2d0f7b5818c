#pragma once
// What a new vault holds: one active profile named "Default", the default
// profile fields and the default lexicon. Settings keep their defaults
// until changed.
#include "manager/Sqlite.h"

namespace pelmora::manager {

void WriteDefaultContent(TDatabase& db);

}  // namespace pelmora::manager
