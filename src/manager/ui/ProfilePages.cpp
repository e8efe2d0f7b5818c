// Profiles: the list with the active one, and one profile's values by
// group. Password values stay masked until revealed, one field at a time.
#include <set>

#include "manager/ManagerText.h"
#include "manager/ui/Secrets.h"
#include "manager/ui/UiRoutes.h"

namespace pelmora::manager::ui {

namespace {

// Used for the list links and as the redirect after a profile is added.
std::string ProfileLink(const std::string& name) { return Link("/profile", {{"name", name}}); }

// Every row gets a Remove form; only profiles other than the active one get a "Make active" form.
PageParts ProfileList(UiRequest& r) {
  TProfileStore& profiles = r.service->Profiles();
  std::string active = profiles.ActiveName();
  std::string body =
      "<table><caption>Profiles</caption><thead><tr><th scope=\"col\">Name</th>"
      "<th scope=\"col\">State</th><th scope=\"col\">Actions</th></tr></thead><tbody>";
  for (const auto& name : profiles.Names()) {
    bool isActive = name == active;
    body += "<tr><th scope=\"row\"><a href=\"" + Esc(ProfileLink(name)) + "\">" + Esc(name) +
            "</a></th><td>" + (isActive ? "active" : "") + "</td><td class=\"actions\">";
    if (!isActive)
      body += PostForm(r.Form(), "/profiles/select", Hidden("name", name) + Button("Make active"));
    body +=
        PostForm(r.Form(), "/profiles/remove", Hidden("name", name) + Button("Remove", "danger")) +
        "</td></tr>";
  }
  body += "</tbody></table><h2>New profile</h2>" +
          PostForm(r.Form(), "/profiles/add",
                   Input("new-profile", "name", "Name", "") + Button("Add profile"), "inline");
  return {"Profiles", "/profiles", body};
}

// The element id comes from field.id, so each label pairs with its own editor. A secret field is
// masked unless it is the one being revealed.
std::string ValueEditor(UiRequest& r, const std::string& profile, const ProfileField& field,
                        const std::vector<std::string>& values, bool revealed) {
  std::string id = "f" + std::to_string(field.id);
  bool masked = IsSecretProfileField(field.name) && !revealed;
  std::string editor;
  if (masked) {
    // The stored values never reach the page while masked; an empty entry keeps them.
    editor =
        "<input id=\"" + id +
        "\" name=\"values\" type=\"password\" autocomplete=\"new-password\" placeholder=\"" +
        (values.empty() ? std::string("none stored") : std::to_string(values.size()) + " hidden") +
        "\">" + Hidden("masked", "1");
  } else {
    // One value per line, the same split Lines applies on save. E.g. 3 values give rows="3", and
    // none gives 1.
    std::string joined;
    for (const auto& value : values) joined += (joined.empty() ? "" : "\n") + value;
    std::size_t rows = std::max<std::size_t>(1, values.size());
    editor = "<textarea id=\"" + id + "\" name=\"values\" rows=\"" + std::to_string(rows) + "\">" +
             Esc(joined) + "</textarea>";
  }
  std::string out = "<div class=\"row\"><label for=\"" + id + "\">" + Esc(field.name) + "</label>";
  out += PostForm(
      r.Form(), "/profile/values",
      Hidden("profile", profile) + Hidden("field", field.name) + editor + Button("Save"), "edit");
  // Reveal is offered only when a masked field actually has values.
  if (masked && !values.empty()) {
    out +=
        PostForm(r.Form(), "/profile/reveal",
                 Hidden("name", profile) + Hidden("field", field.name) + Button("Reveal", "quiet"),
                 "reveal");
  }
  return out + "</div>";
}

// revealField names the single field shown unmasked; an empty one masks every secret field.
PageParts ProfilePage(UiRequest& r, const std::string& revealField) {
  std::string name = r.Param("name");
  TProfileStore& profiles = r.service->Profiles();
  auto id = profiles.Find(name);
  // An empty name is refused even if the store returns an id for it.
  if (!id || name.empty())
    return {"No such profile", "/profiles", "<p>No profile is named " + Esc(name) + ".</p>"};
  std::string body =
      "<p class=\"hint\">One value per line; the first one fills forms, the others are offered "
      "as alternatives.</p>";
  std::string group;
  bool open = false;
  for (const auto& field : profiles.Fields()) {
    // A new fieldset starts whenever the group differs from the previous field's. Groups A, A, B
    // give two fieldsets, but A, B, A give three.
    if (!open || field.group != group) {
      if (open) body += "</fieldset>";
      group = field.group;
      body += "<fieldset><legend>" + Esc(group) + "</legend>";
      open = true;
    }
    body += ValueEditor(r, name, field, profiles.Values(*id, field.id), field.name == revealField);
  }
  if (open) body += "</fieldset>";
  return {"Profile " + name, "/profiles", body};
}

// A masked editor posted empty keeps the stored values. Any other post replaces them with the
// non-empty lines, so an emptied text area stores no values.
UiReply SaveValues(UiRequest& r) {
  std::string profile = r.Param("profile"), field = r.Param("field");
  std::vector<std::string> values = Lines(r.Param("values"));
  if (r.Param("masked") == "1" && values.empty())
    return {"Nothing changed: " + field + " kept its values"};
  r.service->PutProfileValues(profile, field, values);
  return {"Saved " + field};
}

}  // namespace

void InstallProfilePages(TUiRoutes& routes) {
  routes.Page("/profiles", ProfileList);
  // A plain GET reveals nothing.
  routes.Page("/profile", [](UiRequest& r) { return ProfilePage(r, {}); });
  routes.Change("/profiles/add", [](UiRequest& r) {
    std::string name = r.Param("name");
    r.service->AddProfile(name);
    return UiReply{"Added the profile " + name, ProfileLink(name)};
  });
  routes.Change("/profiles/select", [](UiRequest& r) {
    r.service->SelectProfile(W(r.Param("name")));
    return UiReply{r.Param("name") + " is the active profile now"};
  });
  routes.Change("/profiles/remove", [](UiRequest& r) {
    r.service->RemoveProfile(r.Param("name"));
    return UiReply{"Removed the profile " + r.Param("name"), "/profiles"};
  });
  routes.Change("/profile/values", SaveValues);
  // Reveal is a CSRF-checked POST answered with the page itself, so the shown value never appears
  // in a URL. self is reset to the profile's GET address, because "back" here would be the reveal
  // form's own.
  routes.Change("/profile/reveal", [](UiRequest& r) {
    r.self = ProfileLink(r.Param("name"));
    UiReply reply;
    reply.page = ProfilePage(r, r.Param("field"));
    return reply;
  });
}

}  // namespace pelmora::manager::ui
