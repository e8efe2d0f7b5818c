// One form card: its forms and their fields, with the field values edited,
// added and deleted in place. Values of password fields stay masked until
// revealed, one at a time.
#include "manager/CardStructure.h"
#include "manager/ManagerText.h"
#include "manager/ui/RecordViews.h"
#include "manager/ui/Secrets.h"

namespace pelmora::manager::ui {

namespace {

// The types the add form offers and AddField accepts. Any other posted type is refused.
constexpr const char* kFieldTypes[] = {"text",   "password", "email",  "tel",      "number", "url",
                                       "search", "date",     "hidden", "checkbox", "radio"};

// Builds the value cell and the actions cell for one field. Every form carries key, name, card and
// field, so the handlers find the same field again through LoadCard, CardOf and FieldIndex. A
// secret type stays masked unless this field is the revealed one; its input is then empty and
// marked masked.
std::string FieldCell(UiRequest& r, const RecordRow& row, std::size_t card, std::size_t index,
                      const TTransitField& field, bool revealed) {
  // Unique per form and field. Form 1, field 3 gives v1-3.
  std::string id = "v" + std::to_string(card) + "-" + std::to_string(index);
  std::string place = Hidden("key", row.key) + Hidden("name", row.name) +
                      Hidden("card", std::to_string(card)) + Hidden("field", std::to_string(index));
  bool masked = IsSecretFieldType(U8(field.FieldType)) && !revealed;
  std::string label = "<label class=\"hidden-label\" for=\"" + id + "\">Value of " +
                      Esc(U8(field.Name)) + "</label>";
  std::string editor =
      masked
          ? "<input id=\"" + id +
                "\" name=\"value\" type=\"password\" autocomplete=\"new-password\" placeholder=\"" +
                std::string(field.Value.empty() ? "none stored" : "hidden") + "\">" +
                Hidden("masked", "1")
          : "<input id=\"" + id + "\" name=\"value\" type=\"text\" autocomplete=\"off\" value=\"" +
                Esc(U8(field.Value)) + "\">";
  std::string out =
      "<td>" +
      PostForm(r.Form(), "/card/field/save", place + label + editor + Button("Save"), "edit") +
      "</td><td class=\"actions\">";
  // Reveal is offered only when a value is stored, since there is nothing to show otherwise.
  if (masked && !field.Value.empty()) {
    out += PostForm(r.Form(), "/card/field/reveal", place + Button("Reveal", "quiet"));
  }
  out +=
      PostForm(r.Form(), "/card/field/delete", place + Button("Delete field", "danger")) + "</td>";
  return out;
}

// Ids are prefixed with add and the form index so labels stay unique when a card has several
// forms, for example add0-name and add1-name.
std::string AddFieldForm(UiRequest& r, const RecordRow& row, std::size_t card) {
  std::string prefix = "add" + std::to_string(card);
  std::string types = "<label for=\"" + prefix + "-type\">Type</label><select id=\"" + prefix +
                      "-type\" name=\"type\">";
  for (const char* type : kFieldTypes) types += "<option>" + std::string(type) + "</option>";
  types += "</select>";
  std::string inner = Hidden("key", row.key) + Hidden("name", row.name) +
                      Hidden("card", std::to_string(card)) +
                      Input(prefix + "-name", "field_name", "Field name", "") + types +
                      Input(prefix + "-value", "value", "Value", "") + Button("Add field");
  return "<h3>New field</h3>" + PostForm(r.Form(), "/card/field/add", inner, "inline");
}

// The record's page key and name as posted, plus its parsed form set. Handlers edit the set in
// memory and Save writes it back whole.
struct StoredCard {
  std::string key, name;
  TTransitFormSet set;
};

// Throws when no record has that page and name, when the record is not a form card, or when its
// data cannot be parsed.
StoredCard LoadCard(UiRequest& r) {
  StoredCard stored{r.Param("key"), r.Param("name"), {}};
  auto row = r.service->Records().Find(stored.key, stored.name);
  if (!row || row->kind != kKindFormCard)
    throw std::runtime_error("no form card \"" + stored.name + "\" is stored");
  auto set = ParseFormSet(r.service->Records().Data(row->id));
  if (!set) throw std::runtime_error("the stored form card cannot be read");
  stored.set = std::move(*set);
  return stored;
}

TTransitFormCard& CardOf(StoredCard& stored, const UiRequest& r) {
  // std::stoul throws on a missing or non-numeric parameter. An index past the last form is
  // refused.
  std::size_t card = std::stoul(r.Param("card"));
  if (card >= stored.set.Cards.size()) throw std::runtime_error("the form card has no such form");
  return stored.set.Cards[card];
}

std::size_t FieldIndex(const TTransitFormCard& card, const UiRequest& r) {
  std::size_t index = std::stoul(r.Param("field"));
  if (index >= card.Fields.size()) throw std::runtime_error("the form has no such field");
  return index;
}

void Save(UiRequest& r, const StoredCard& stored) {
  // The whole set is serialised again, so every edit rewrites all forms of the card.
  r.service->ReplaceRecordData(stored.key, stored.name, FormSetBytes(stored.set));
}

UiReply SaveField(UiRequest& r) {
  StoredCard stored = LoadCard(r);
  TTransitFormCard& card = CardOf(stored, r);
  TTransitField& field = card.Fields[FieldIndex(card, r)];
  std::string value = r.Param("value");
  // A masked input posts empty when the user leaves it alone, so empty means keep the stored value
  // rather than clear it.
  if (r.Param("masked") == "1" && value.empty())
    return {"Nothing changed: " + U8(field.Name) + " kept its value"};
  field.Value = W(value);
  Save(r, stored);
  return {"Saved " + U8(field.Name)};
}

UiReply AddField(UiRequest& r) {
  StoredCard stored = LoadCard(r);
  TTransitFormCard& card = CardOf(stored, r);
  std::string name = r.Param("field_name"), type = r.Param("type");
  if (name.empty()) throw std::runtime_error("a field needs a name");
  if (std::find(std::begin(kFieldTypes), std::end(kFieldTypes), type) == std::end(kFieldTypes)) {
    throw std::runtime_error("unknown field type \"" + type + "\"");
  }
  TTransitField field;
  field.Name = W(name);
  field.Tag = u"input";
  field.FieldType = W(type);
  field.Value = W(r.Param("value"));
  // Hidden inputs have no position; the others come after the form's last one.
  if (type != "hidden") {
    field.Position = 0;
    for (const auto& other : card.Fields)
      field.Position = std::max(field.Position, other.Position + 1);
  }
  card.Fields.push_back(std::move(field));
  Save(r, stored);
  return {"Added the field " + name};
}

UiReply DeleteField(UiRequest& r) {
  StoredCard stored = LoadCard(r);
  TTransitFormCard& card = CardOf(stored, r);
  std::size_t index = FieldIndex(card, r);
  std::string name = U8(card.Fields[index].Name);
  // Erasing shifts later fields down by one, so ClickedField follows. If it pointed at the deleted
  // field it becomes -1; if it pointed past it, it drops by one. Deleting index 2 turns 4 into 3
  // and leaves 1 as it is.
  card.Fields.erase(card.Fields.begin() + static_cast<std::ptrdiff_t>(index));
  auto i = static_cast<std::int32_t>(index);
  if (card.ClickedField == i) {
    card.ClickedField = -1;
  } else if (card.ClickedField > i) {
    --card.ClickedField;
  }
  Save(r, stored);
  return {"Deleted the field " + name};
}

}  // namespace

// Renders each form as a section with a table of its fields and an add form. revealField, written
// as "form:field", names the one field shown unmasked; "0:2" is the third field of the first form.
// An unreadable record gives an error notice instead of throwing.
std::string FormCardBody(UiRequest& r, const RecordRow& row, const std::string& revealField) {
  auto set = ParseFormSet(r.service->Records().Data(row.id));
  if (!set) return "<p class=\"notice error\">The stored form card cannot be read.</p>";
  std::string body;
  for (std::size_t c = 0; c < set->Cards.size(); ++c) {
    const auto& card = set->Cards[c];
    body += "<section><h2>Form " + std::to_string(c + 1) + "</h2><p class=\"meta\">" +
            Esc(U8(card.Method)) + " " + Esc(U8(card.Url)) +
            "</p><table><thead><tr><th scope=\"col\">Name</th><th scope=\"col\">Element</th>"
            "<th scope=\"col\">Profile field</th><th scope=\"col\">Value</th><th "
            "scope=\"col\">Actions</th>"
            "</tr></thead><tbody>";
    for (std::size_t f = 0; f < card.Fields.size(); ++f) {
      const auto& field = card.Fields[f];
      std::string element =
          U8(field.Tag) + (field.FieldType.empty() ? "" : " (" + U8(field.FieldType) + ")");
      // Compared as the same "form:field" text the reveal route builds from its posted card and
      // field.
      bool revealed = revealField == std::to_string(c) + ":" + std::to_string(f);
      body += "<tr><th scope=\"row\">" + Esc(U8(field.Name)) + "</th><td>" + Esc(element) +
              "</td><td>" + Esc(U8(field.ProfileField)) + "</td>" +
              FieldCell(r, row, c, f, field, revealed) + "</tr>";
    }
    body += "</tbody></table>" + AddFieldForm(r, row, c) + "</section>";
  }
  return body;
}

void InstallFormCardPages(TUiRoutes& routes) {
  routes.Change("/card/field/save", SaveField);
  routes.Change("/card/field/add", AddField);
  routes.Change("/card/field/delete", DeleteField);
  // Reveal stores nothing. It points self at the record's link, which the other pages use as the
  // way back, and answers with the record page with that one field unmasked.
  routes.Change("/card/field/reveal", [](UiRequest& r) {
    r.self = RecordLink(r.Param("key"), r.Param("name"));
    UiReply reply;
    reply.page = RecordPage(r, r.Param("card") + ":" + r.Param("field"));
    return reply;
  });
}

}  // namespace pelmora::manager::ui
