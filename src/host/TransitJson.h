#pragma once
// Transit form sets as JSON: field names in lower camel case, SysId in the
// braced GUID form.
#include "common/TransitRecords.h"
#include "host/JsonText.h"

namespace pelmora::host {

Json CardToJson(const TTransitFormCard& card);
Json FormSetToJson(const TTransitFormSet& set);
// Missing members keep their defaults; members of the wrong kind raise.
TTransitFormCard CardFromJson(const Json& value);
TTransitFormSet FormSetFromJson(const Json& value);

}  // namespace pelmora::host
