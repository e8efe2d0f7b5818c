#pragma once
// People's annotations of the corpus's pages (Formasaurus): for each page,
// the type of each form in document order and the type of each of its
// visible fields by name (the codes of field-types.json).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/dom/Dom.h"

namespace pelmora::testing {

struct TAnnotatedForm {
  std::string type;                           // "l" sign-in, "r" registration, ...
  std::map<std::string, std::string> fields;  // field name → field type
};

struct TAnnotatedPage {
  std::filesystem::path page;  // the saved page
  std::vector<TAnnotatedForm> forms;
};

// Every annotated page of the corpus, by file name; none without the corpus.
std::vector<TAnnotatedPage> AnnotatedPages();

// What the page's script does when it shows a form kept hidden (a sign-in
// panel until the user clicks "Log in", a form its script shows once it
// has run): the form and what holds it lose an inline display:none. The
// annotations mark the fields a person saw. True when one was opened.
bool OpenHiddenPanel(const com::ComPtr<dom::IHTMLFormElement>& form);

}  // namespace pelmora::testing
