// Every saved real-world page, filled from its own forms' cards, keeps its
// values: scan a page, take each form's card with its values, load the page
// afresh, fill every form from its card, scan again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bho/FormFields.h"
#include "bho/ElementAttributes.h"
#include "bho/FormFilling.h"
#include "bho/FormItem.h"
#include "bho/FormScan.h"
#include "bho/TextNormalization.h"
#include "common/CommaText.h"
#include "engines/native/PageFetcher.h"
#include "support/PageFixture.h"

namespace pelmora {
namespace {

std::vector<std::filesystem::path> Pages() {
  std::vector<std::filesystem::path> pages;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(PELMORA_CORPUS) / "pages", error)) {
    if (entry.is_regular_file()) pages.push_back(entry.path());
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

struct TLoadedForm {
  com::ComPtr<dom::IHTMLFormElement> form;
  TTransitFormCard card;
  std::vector<com::ComPtr<dom::IHTMLElement>> fieldElements;  // one per card field
};

// The page's forms in scan order, each with its card as the page shows it now.
std::vector<TLoadedForm> ScanPage(const com::ComPtr<dom::IWebBrowser2>& browser) {
  std::vector<TLoadedForm> forms;
  std::int32_t nextFormId = 1;
  bho::ScanForms(browser, nextFormId, [&](const bho::TScannedForm& scanned) {
    TLoadedForm& loaded = forms.emplace_back();
    loaded.form = scanned.Form;
    bho::ReadFormFields(scanned.Form, nullptr, loaded.card.Fields);
    for (std::int32_t i = 0, n = scanned.Form->Length(); i < n; ++i) {
      auto element = scanned.Form->Item(i);
      auto tag = bho::AsciiLowerCase(element->TagName());
      if (tag == u"input" || tag == u"select" || tag == u"textarea")
        loaded.fieldElements.push_back(element);
    }
  });
  return forms;
}

// Why the design cannot bring a field's value back, or empty when it can.
std::string Unrestorable(const TTransitField& field,
                         const com::ComPtr<dom::IHTMLElement>& element) {
  if (auto select = element.query<dom::IHTMLSelectElement>()) {
    auto wanted = ParseCommaText(field.Value);
    // A value that normalises to nothing (an option whose value is a space)
    // is skipped by the direct match: an emptied list stays empty.
    if (std::all_of(wanted.begin(), wanted.end(),
                    [](const auto& w) { return bho::NormalizeText(w).empty(); }))
      return "the chosen option's value is only white space, which the match skips as empty";
    // Options are matched by their normalised text or value, the first
    // match winning; an earlier option that normalises the same takes it.
    for (const auto& value : wanted) {
      std::u16string normal = bho::NormalizeText(value);
      for (std::int32_t i = 0, n = select->Length(); i < n; ++i) {
        auto option = select->Item(i).query<dom::IHTMLOptionElement>();
        if (bho::NormalizeText(option->Text()) != normal &&
            bho::NormalizeText(option->Value()) != normal)
          continue;
        if (!option->Selected())
          return "an earlier option of the list has the same normalised text or value";
        break;
      }
    }
  }
  if (auto input = element.query<dom::IHTMLInputElement>()) {
    if (input->Value().size() > static_cast<std::size_t>(std::max(0, input->MaxLength())))
      return "the page's own value is longer than the field's maximum length";
  }
  return {};
}

// Fills every form of a fresh load of each page from the cards of a first
// load; with clearFirst the forms are emptied before, so every value has to
// come from the card.
void RoundTrip(bool clearFirst) {
  auto pages = Pages();
  if (pages.empty()) GTEST_SKIP() << "no corpus at " << PELMORA_CORPUS;
  std::size_t compared = 0;
  std::map<std::string, int> unrestorable;
  for (const auto& path : pages) {
    SCOPED_TRACE(path.filename().string());
    std::string url = com::ToUtf8(native::FileUrlFromPath(path.string()));
    testing::TPageFixture original;
    original.Load(url);
    std::vector<TLoadedForm> before = ScanPage(original.browser);

    testing::TPageFixture fresh;
    fresh.Load(url);
    std::vector<TLoadedForm> filled = ScanPage(fresh.browser);
    ASSERT_EQ(filled.size(), before.size());
    TLexicon lexicon;
    for (std::size_t i = 0; i < filled.size(); ++i) {
      bho::TFormItem item;
      item.AttachForm(filled[i].form);
      if (clearFirst) item.ClearFields();
      bho::FillFormFromCard(filled[i].form, before[i].card, item.ChangeTracker(), lexicon);
    }
    std::vector<TLoadedForm> after = ScanPage(fresh.browser);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
      ASSERT_EQ(after[i].card.Fields.size(), before[i].card.Fields.size());
      for (std::size_t j = 0; j < after[i].card.Fields.size(); ++j) {
        const TTransitField& was = before[i].card.Fields[j];
        const TTransitField& is = after[i].card.Fields[j];
        ++compared;
        if (was.Value == is.Value) continue;
        std::string why = Unrestorable(was, before[i].fieldElements[j]);
        if (!why.empty()) {
          ++unrestorable[why];
          continue;
        }
        ADD_FAILURE() << "form " << i << " field " << j << " " << com::ToUtf8(was.Name) << " ("
                      << com::ToUtf8(was.Tag) << "/" << com::ToUtf8(was.FieldType)
                      << "): " << com::ToUtf8(was.Value) << " became " << com::ToUtf8(is.Value);
      }
    }
  }
  EXPECT_GT(compared, 0u);
  ::testing::Test::RecordProperty("fields compared", static_cast<int>(compared));
  for (const auto& [why, count] : unrestorable) ::testing::Test::RecordProperty(why, count);
}

TEST(Corpus, FillingEveryFormFromItsOwnCardKeepsItsValues) { RoundTrip(false); }

TEST(Corpus, FillingEmptiedFormsFromTheirOwnCardsBringsTheValuesBack) { RoundTrip(true); }

}  // namespace
}  // namespace pelmora
