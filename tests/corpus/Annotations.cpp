/*
 * Collects the corpus's annotation files, those named "formasaurus__…" under "expected", in name
 * order, and pairs each with the saved page of the same stem under "pages". Each file's first
 * top-level value holds two parallel arrays: "forms", one type per form, and
 * "visible_html_fields", one name→type object per form. OpenHiddenPanel walks from a form up
 * through its ancestors and strips any inline style that hides them.
 */
#include "corpus/Annotations.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

namespace pelmora::testing {

std::vector<TAnnotatedPage> AnnotatedPages() {
  const std::filesystem::path corpus(PELMORA_CORPUS);
  // The error code turns a missing corpus into an empty list instead of an exception.
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpus / "expected", error))
    if (entry.path().filename().string().starts_with("formasaurus__"))
      files.push_back(entry.path());
  // Directory order is unspecified; sorting keeps the pages in a fixed order.
  std::sort(files.begin(), files.end());
  std::vector<TAnnotatedPage> pages;
  for (const auto& file : files) {
    std::ifstream in(file);
    // Parsing without exceptions yields a discarded value for bad JSON, which is no object and is
    // skipped.
    auto expected = nlohmann::json::parse(in, nullptr, false);
    if (!expected.is_object() || expected.empty()) continue;
    // Only the first top-level entry's annotation is used.
    const auto& annotation = expected.begin().value();
    const auto& types = annotation["forms"];
    const auto& fields = annotation["visible_html_fields"];
    TAnnotatedPage page{corpus / "pages" / (file.stem().string() + ".html"), {}};
    // Forms pair up only as far as the shorter of the two arrays reaches.
    for (std::size_t i = 0; i < types.size() && i < fields.size(); ++i) {
      TAnnotatedForm form{types[i].get<std::string>(), {}};
      for (const auto& [name, type] : fields[i].items())
        form.fields[name] = type.get<std::string>();
      page.forms.push_back(std::move(form));
    }
    pages.push_back(std::move(page));
  }
  return pages;
}

bool OpenHiddenPanel(const com::ComPtr<dom::IHTMLFormElement>& form) {
  bool opened = false;
  for (auto element = form.query<dom::IHTMLElement>(); element; element = element->ParentElement()) {
    std::u16string style = element->GetAttribute(u"style").toWideString();
    // Spaces are removed so that "display: none" matches too.
    std::erase(style, u' ');
    if (style.find(u"display:none") == std::u16string::npos) continue;
    // The whole style attribute goes, not only its display rule.
    element->RemoveAttribute(u"style");
    opened = true;
  }
  return opened;
}

}  // namespace pelmora::testing
