// Stored records by page key: the lists of form cards, navigation records
// and mail cards, one page key's records, and one record's page with the
// steps of a navigation or the parts of a mail card.
#include "common/RecordSteps.h"
#include "common/WideStringStreams.h"
#include "manager/ManagerText.h"
#include "manager/ui/RecordViews.h"

namespace pelmora::manager::ui {

namespace {

// Any kind other than form card or navigation is named a mail card.
const char* KindName(std::int64_t kind) {
  switch (kind) {
    case kKindFormCard:
      return "Form card";
    case kRecordNavigation:
      return "Navigation";
    default:
      return "Mail card";
  }
}

// Same fallback: unknown kinds are listed under /mail.
const char* KindSection(std::int64_t kind) {
  switch (kind) {
    case kKindFormCard:
      return "/cards";
    case kRecordNavigation:
      return "/navigation";
    default:
      return "/mail";
  }
}

// The records, grouped by page key in the order they come.
std::string RecordList(const std::vector<RecordRow>& rows, bool showKind) {
  // A new section starts whenever the key changes. Rows of one key must therefore be adjacent,
  // which SortedByKey ensures for the kind lists.
  if (rows.empty()) return "<p>Nothing is stored yet.</p>";
  std::string body, key;
  bool open = false;
  for (const auto& row : rows) {
    if (!open || row.key != key) {
      if (open) body += "</ul></section>";
      key = row.key;
      body += "<section><h2><a href=\"" + Esc(Link("/page", {{"key", key}})) + "\">" + Esc(key) +
              "</a></h2><ul>";
      open = true;
    }
    body += "<li><a href=\"" + Esc(RecordLink(row.key, row.name)) + "\">" + Esc(row.name) + "</a>";
    if (showKind) body += " <span class=\"hint\">" + std::string(KindName(row.kind)) + "</span>";
    body += "</li>";
  }
  return body + "</ul></section>";
}

// Stable, so rows within a key keep the order the store gave. E.g. (b,x), (a,y), (b,z) become
// (a,y), (b,x), (b,z).
std::vector<RecordRow> SortedByKey(std::vector<RecordRow> rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const RecordRow& a, const RecordRow& b) { return a.key < b.key; });
  return rows;
}

// Moves matching rows out of All()'s result. Kinds are not shown, since the list holds only one
// kind.
PageParts KindList(UiRequest& r, std::int64_t kind, const std::string& title) {
  std::vector<RecordRow> rows;
  for (auto& row : r.service->Records().All()) {
    if (row.kind == kind) rows.push_back(std::move(row));
  }
  return {title, KindSection(kind), RecordList(SortedByKey(std::move(rows)), false)};
}

// The "message" param is what OpenAt attaches for the browser's request. The optional page note is
// a pair of heading and text.
PageParts KeyPage(UiRequest& r) {
  std::string key = r.Param("key");
  std::string body;
  if (std::string message = r.Param("message"); !message.empty())
    body += "<p class=\"notice\">" + Esc(message) + "</p>";
  if (auto note = r.service->Records().PageNote(key)) {
    body += "<section class=\"note\"><h2>" + Esc(note->first) + "</h2><p>" + Esc(note->second) +
            "</p></section>";
  }
  body += RecordList(r.service->Records().List(key), true);
  return {"Page " + key, "/cards", body};
}

// Rows are numbered from 1, but each delete form posts the 0-based index: the third row shows 3
// and sends step=2.
std::string NavigationBody(UiRequest& r, const RecordRow& row) {
  TMemoryStream stream(r.service->Records().Data(row.id));
  std::vector<TRecordStep> steps;
  ReadRecordSteps(stream, steps);
  std::string body =
      "<table><caption>Steps, in the order they are walked</caption><thead><tr>"
      "<th scope=\"col\">#</th><th scope=\"col\">Page</th><th scope=\"col\">Element</th>"
      "<th scope=\"col\">Name</th><th scope=\"col\">Value</th><th scope=\"col\">Actions</th>"
      "</tr></thead><tbody>";
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto& step = steps[i];
    // E.g. tag "input" with type "text" shows "input (text)"; an empty type shows the tag alone.
    std::string element = U8(step.Tag) + (step.Type.empty() ? "" : " (" + U8(step.Type) + ")");
    body += "<tr><td>" + std::to_string(i + 1) + "</td><td class=\"wrap\">" + Esc(U8(step.Url)) +
            "</td><td>" + Esc(element) + "</td><td>" + Esc(U8(step.Name)) +
            "</td><td class=\"wrap\">" + Esc(U8(step.Value)) + "</td><td>" +
            PostForm(r.Form(), "/navigation/step/delete",
                     Hidden("key", row.key) + Hidden("name", row.name) +
                         Hidden("step", std::to_string(i)) + Button("Delete step", "danger")) +
            "</td></tr>";
  }
  return body + "</tbody></table>";
}

std::string MailBody(UiRequest& r, const RecordRow& row) {
  TMemoryStream stream(r.service->Records().Data(row.id));
  TMailCard mail;
  ReadMailCard(stream, mail);
  std::string inner =
      Hidden("key", row.key) + Hidden("name", row.name) + "<div class=\"grid\">" +
      Input("mail-address", "address", "Address", U8(mail.Address), "email") +
      Input("mail-subject", "subject", "Subject", U8(mail.Subject)) +
      "<label for=\"mail-body\">Body</label><textarea id=\"mail-body\" name=\"body\" rows=\"8\">" +
      Esc(U8(mail.Body)) + "</textarea></div>" + Button("Save mail card");
  return PostForm(r.Form(), "/mail/save", inner, "stack");
}

// The record must exist, be a navigation and keep at least one step. std::stoul throws on a bad
// index, and Change reports it. E.g. 3 steps with step=1 removes the second and reports "Deleted
// step 2".
UiReply DeleteStep(UiRequest& r) {
  std::string key = r.Param("key"), name = r.Param("name");
  auto row = r.service->Records().Find(key, name);
  if (!row || row->kind != kRecordNavigation)
    throw std::runtime_error("no navigation \"" + name + "\" is stored");
  TMemoryStream in(r.service->Records().Data(row->id));
  std::vector<TRecordStep> steps;
  ReadRecordSteps(in, steps);
  std::size_t index = std::stoul(r.Param("step"));
  if (index >= steps.size()) throw std::runtime_error("the navigation has no such step");
  if (steps.size() == 1)
    throw std::runtime_error("a navigation keeps at least one step; delete the record instead");
  steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(index));
  TMemoryStream out;
  WriteRecordSteps(out, steps);
  // The whole step list is rewritten; there is no in-place edit.
  r.service->ReplaceRecordData(key, name, out.Bytes());
  return {"Deleted step " + std::to_string(index + 1)};
}

UiReply SaveMail(UiRequest& r) {
  // The card is built only from the three posted fields, so the posted values replace all of the
  // stored card.
  TMailCard mail{W(r.Param("address")), W(r.Param("subject")), W(r.Param("body"))};
  TMemoryStream out;
  WriteMailCard(out, mail);
  r.service->ReplaceRecordData(r.Param("key"), r.Param("name"), out.Bytes());
  return {"Saved the mail card " + r.Param("name")};
}

}  // namespace

// Shared with the overview's request links and the record lists.
std::string RecordLink(const std::string& key, const std::string& name) {
  return Link("/record", {{"key", key}, {"name", name}});
}

PageParts RecordPage(UiRequest& r, const std::string& revealField) {
  std::string key = r.Param("key"), name = r.Param("name");
  auto row = r.service->Records().Find(key, name);
  std::string message = r.Param("message");
  std::string intro =
      message.empty() ? std::string() : "<p class=\"notice\">" + Esc(message) + "</p>";
  // A missing record still gets a page, with any message kept above the explanation.
  if (!row)
    return {"No such record", "/cards",
            intro + "<p>No record " + Esc(name) + " is stored for " + Esc(key) + ".</p>"};
  intro += "<p class=\"meta\">" + std::string(KindName(row->kind)) + " for <a href=\"" +
           Esc(Link("/page", {{"key", key}})) + "\">" + Esc(key) + "</a>, saved from " +
           Esc(r.service->Records().Url(row->id)) + "</p>";
  // Form cards and navigations have their own bodies; any other kind is shown as a mail card.
  std::string body = row->kind == kKindFormCard       ? FormCardBody(r, *row, revealField)
                     : row->kind == kRecordNavigation ? NavigationBody(r, *row)
                                                      : MailBody(r, *row);
  std::string remove = PostForm(
      r.Form(), "/record/delete",
      Hidden("key", key) + Hidden("name", name) + Button("Delete this record", "danger"), "footer");
  return {name, KindSection(row->kind), intro + body + remove};
}

void InstallRecordPages(TUiRoutes& routes) {
  routes.Page("/cards", [](UiRequest& r) { return KindList(r, kKindFormCard, "Form cards"); });
  routes.Page("/navigation",
              [](UiRequest& r) { return KindList(r, kRecordNavigation, "Navigation records"); });
  routes.Page("/mail", [](UiRequest& r) { return KindList(r, kRecordMail, "Mail cards"); });
  routes.Page("/page", KeyPage);
  routes.Page("/record", [](UiRequest& r) { return RecordPage(r, {}); });
  // After deletion, the browser returns to the page key's list, since the record page would no
  // longer exist.
  routes.Change("/record/delete", [](UiRequest& r) {
    r.service->DeleteRecord(r.Param("key"), r.Param("name"));
    return UiReply{"Deleted the record " + r.Param("name"),
                   Link("/page", {{"key", r.Param("key")}})};
  });
  routes.Change("/navigation/step/delete", DeleteStep);
  routes.Change("/mail/save", SaveMail);
}

}  // namespace pelmora::manager::ui
