/*
 * Converts transit form sets to JSON and back. A set holds cards, and each card holds a form's
 * address, method, charset, HTML, flags, SysId and fields. Reading runs FormSetFromJson, then
 * CardFromJson, then FieldFromJson, each first checking its value with ObjectValue. Each record
 * starts from its defaults, and the member helpers receive those defaults as fallbacks. SysId goes
 * out through Guid::toString and comes back through GuidFromJson.
 */
#include "host/TransitJson.h"

#include "host/CommandRegistry.h"

namespace pelmora::host {

namespace {

Json FieldToJson(const TTransitField& field) {
  return Json{{"position", field.Position},
              {"name", WideToJson(field.Name)},
              {"tag", WideToJson(field.Tag)},
              {"fieldType", WideToJson(field.FieldType)},
              {"profileField", WideToJson(field.ProfileField)},
              {"value", WideToJson(field.Value)},
              {"valueKind", field.ValueKind},
              {"alternatives", WideToJson(field.Alternatives)}};
}

TTransitField FieldFromJson(const Json& value) {
  ObjectValue(value, "field");
  TTransitField field;
  // The record's own default is passed as the fallback, so a missing position or valueKind keeps
  // it.
  field.Position = Int32Member(value, "position", field.Position);
  field.Name = WideMember(value, "name");
  field.Tag = WideMember(value, "tag");
  field.FieldType = WideMember(value, "fieldType");
  field.ProfileField = WideMember(value, "profileField");
  field.Value = WideMember(value, "value");
  field.ValueKind = Int32Member(value, "valueKind", field.ValueKind);
  field.Alternatives = WideMember(value, "alternatives");
  return field;
}

com::Guid GuidFromJson(const Json& value) {
  auto it = value.find("sysId");
  // A missing sysId gives a default-constructed Guid. A string that does not parse raises
  // CommandError with status 2, quoting the text.
  if (it == value.end()) return {};
  auto text = it->get<std::string>();
  auto guid = com::Guid::parse(text);
  if (!guid) throw CommandError("\"" + text + "\" is not a GUID", 2);
  return *guid;
}

}  // namespace

Json CardToJson(const TTransitFormCard& card) {
  Json fields = Json::array();
  for (const auto& field : card.Fields) fields.push_back(FieldToJson(field));
  return Json{{"url", WideToJson(card.Url)},
              {"method", WideToJson(card.Method)},
              {"charset", WideToJson(card.Charset)},
              {"html", WideToJson(card.Html)},
              {"active", card.Active},
              {"clickedField", card.ClickedField},
              {"sysId", card.SysId.toString()},
              {"fields", std::move(fields)}};
}

Json FormSetToJson(const TTransitFormSet& set) {
  Json cards = Json::array();
  for (const auto& card : set.Cards) cards.push_back(CardToJson(card));
  return Json{{"cards", std::move(cards)}};
}

TTransitFormCard CardFromJson(const Json& value) {
  ObjectValue(value, "card");
  TTransitFormCard card;
  card.Url = WideMember(value, "url");
  card.Method = WideMember(value, "method");
  card.Charset = WideMember(value, "charset");
  card.Html = WideMember(value, "html");
  // A missing "active" reads as false.
  card.Active = value.value("active", false);
  card.ClickedField = Int32Member(value, "clickedField", card.ClickedField);
  card.SysId = GuidFromJson(value);
  for (const auto& field : ArrayMember(value, "fields"))
    card.Fields.push_back(FieldFromJson(field));
  return card;
}

TTransitFormSet FormSetFromJson(const Json& value) {
  TTransitFormSet set;
  // ObjectValue returns the value it checked, so the "cards" lookup runs on a value already known
  // to be an object.
  for (const auto& card : ArrayMember(ObjectValue(value, "form set"), "cards"))
    set.Cards.push_back(CardFromJson(card));
  return set;
}

}  // namespace pelmora::host
