/*
 * Converts recorder steps, mail cards, string lists and name pairs to and from JSON. Each list is
 * wrapped in an object under one key. Text goes out through WideToJson and back through WideMember
 * or WideValue. ObjectValue and ArrayMember check the shape and carry a label such as "step list"
 * for the error on bad input.
 */
#include "host/RecordJson.h"

#include "host/CommandRegistry.h"

namespace pelmora::host {

Json StepsToJson(const std::vector<TRecordStep>& steps) {
  Json out = Json::array();
  for (const auto& step : steps) {
    // Each step becomes an object of its five text fields, and the order of the steps is kept.
    out.push_back(Json{{"url", WideToJson(step.Url)},
                       {"tag", WideToJson(step.Tag)},
                       {"type", WideToJson(step.Type)},
                       {"name", WideToJson(step.Name)},
                       {"value", WideToJson(step.Value)}});
  }
  return Json{{"steps", std::move(out)}};
}

std::vector<TRecordStep> StepsFromJson(const Json& value) {
  std::vector<TRecordStep> steps;
  for (const auto& step : ArrayMember(ObjectValue(value, "step list"), "steps")) {
    // Checks that the element is an object, labelled "step", before its members are read.
    ObjectValue(step, "step");
    // Members are read in the order url, tag, type, name, value, which is the order TRecordStep is
    // initialised in.
    steps.push_back({WideMember(step, "url"), WideMember(step, "tag"), WideMember(step, "type"),
                     WideMember(step, "name"), WideMember(step, "value")});
  }
  return steps;
}

Json MailToJson(const TMailCard& mail) {
  return Json{{"address", WideToJson(mail.Address)},
              {"subject", WideToJson(mail.Subject)},
              {"body", WideToJson(mail.Body)}};
}

TMailCard MailFromJson(const Json& value) {
  // Checks that the whole value is an object before the three members are read.
  ObjectValue(value, "mail card");
  return {WideMember(value, "address"), WideMember(value, "subject"), WideMember(value, "body")};
}

Json StringsToJson(const std::vector<std::u16string>& strings) {
  Json out = Json::array();
  for (const auto& text : strings) out.push_back(WideToJson(text));
  return Json{{"strings", std::move(out)}};
}

std::vector<std::u16string> StringsFromJson(const Json& value) {
  std::vector<std::u16string> strings;
  for (const auto& text : ArrayMember(ObjectValue(value, "string list"), "strings"))
    strings.push_back(WideValue(text));
  return strings;
}

Json NamesToJson(const std::vector<TNamePair>& names) {
  Json out = Json::array();
  for (const auto& [first, second] : names)
    out.push_back(Json::array({WideToJson(first), WideToJson(second)}));
  return Json{{"names", std::move(out)}};
}

std::vector<TNamePair> NamesFromJson(const Json& value) {
  std::vector<TNamePair> names;
  for (const auto& pair : ArrayMember(ObjectValue(value, "name list"), "names")) {
    // Exactly two elements are required, so ["a"] or ["a","b","c"] throws. The exception also
    // carries the value 2.
    if (!pair.is_array() || pair.size() != 2)
      throw CommandError("each name must be a pair [first, second]", 2);
    names.emplace_back(WideValue(pair[0]), WideValue(pair[1]));
  }
  return names;
}

}  // namespace pelmora::host
