#pragma once
// The recorder's steps, mail cards, caption strings and name lists as JSON.
#include <vector>

#include "bho/NavRecorder.h"
#include "common/WideStringStreams.h"
#include "host/JsonText.h"

namespace pelmora::host {

Json StepsToJson(const std::vector<TRecordStep>& steps);  // {"steps":[{url,tag,type,name,value}]}
std::vector<TRecordStep> StepsFromJson(const Json& value);
Json MailToJson(const TMailCard& mail);  // {address, subject, body}
TMailCard MailFromJson(const Json& value);
Json StringsToJson(const std::vector<std::u16string>& strings);  // {"strings":[...]}
std::vector<std::u16string> StringsFromJson(const Json& value);
Json NamesToJson(const std::vector<TNamePair>& names);  // {"names":[[first, second]...]}
std::vector<TNamePair> NamesFromJson(const Json& value);

}  // namespace pelmora::host
