// Profile filling judged against people's annotations of the corpus's pages
// (Formasaurus). A manager holds one full profile, every catalogue field with
// a value of its own; each annotated form is filled from it on the embedded
// browser, and each field's binding mark (the profile field whose value went
// in) is compared with the annotation:
// - a field of a profile kind (a name, an e-mail, a phone, an address part,
//   ...) is right when the profile field that answers its kind went in (for
//   a part of a birth date, with that part shown), wrong when another went
//   in, missed when none did;
// - any other annotated field (a search box, a captcha, a comment, a
//   password, ...) must get nothing: a fill there is a stray fill.
// A form its page's script shows (an inline display:none on it or around
// it) is opened first, as the script would: the annotations mark the fields
// a person saw. The test prints the precision and recall of each kind, and
// every wrong, missed and stray fill with how the fill read the field, and
// holds the figures reached so far.
#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <map>
#include <string_view>

#include "bho/ElementAttributes.h"
#include "bho/FieldBinding.h"
#include "bho/FormItem.h"
#include "bho/FormScan.h"
#include "bho/ProfileCandidates.h"
#include "corpus/Annotations.h"
#include "engines/native/PageFetcher.h"
#include "manager/ServiceAgent.h"
#include "manager/ServiceFixture.h"
#include "platform/dom/SelectElement.h"
#include "support/PageFixture.h"

namespace pelmora::testing {
namespace {

// The full profile: every catalogue field with a distinct value.
const std::map<std::u16string, std::u16string> kProfile = {
    {u"Title", u"Ms"},
    {u"First name", u"Ada"},
    {u"Middle name", u"Augusta"},
    {u"Last name", u"Lovelace"},
    {u"Full name", u"Ada Lovelace"},
    {u"Birth date", u"1985-07-23"},
    {u"Gender", u"Female"},
    {u"E-mail", u"ada@example.org"},
    {u"Phone", u"415-555-0123"},
    {u"Mobile phone", u"415-555-0177"},
    {u"Fax", u"415-555-0188"},
    {u"Web site", u"https://ada.example.org"},
    {u"Address line 1", u"1 Market Street"},
    {u"Address line 2", u"Suite 500"},
    {u"City", u"San Francisco"},
    {u"State", u"California"},
    {u"Postcode", u"94105"},
    {u"Country", u"United States"},
    {u"Company", u"Analytical Engines"},
    {u"Job title", u"Engineer"},
    {u"User name", u"adalove"},
    {u"Password", u"s3cret-pw"},
};

// A profile kind: an annotation code, the profile fields that answer it and,
// for a part of a value, what the field must show (any of them).
struct TProfileKind {
  std::string_view code;
  std::vector<std::u16string> fields;
  std::vector<std::u16string> shows = {};
};

const std::vector<TProfileKind> kProfileKinds = {
    {"n1", {u"First name"}},
    {"n2", {u"Middle name"}},
    {"n3", {u"Last name"}},
    {"nf", {u"Full name"}},
    {"e1", {u"E-mail"}},
    {"e2", {u"E-mail"}},
    {"us", {u"User name"}},
    {"ue", {u"User name", u"E-mail"}},
    {"ph", {u"Phone", u"Mobile phone"}},
    {"fa", {u"Fax"}},
    {"ws", {u"Web site"}},
    // Formasaurus's "address" is any line of one ("Adresszusatz" too).
    {"Ad", {u"Address line 1", u"Address line 2"}},
    {"Sa", {u"Address line 1"}},
    {"A1", {u"Address line 1"}},
    {"A2", {u"Address line 2"}},
    {"Ci", {u"City"}},
    {"St", {u"State"}},
    {"Zi", {u"Postcode"}},
    {"Co", {u"Country"}},
    {"no", {u"Company"}},
    // Formasaurus has no salutation: a "Herr/Frau" list is marked a gender.
    {"ge", {u"Gender", u"Title"}},
    {"bD", {u"Birth date"}},
    {"bd", {u"Birth date"}, {u"23"}},
    {"bm", {u"Birth date"}, {u"7", u"Jul"}},
    {"by", {u"Birth date"}, {u"1985"}},
};

// Codes judged neither way: not annotated, or parts of an address or name a
// profile has no field for, where its nearest field is as good as nothing.
constexpr std::string_view kUnjudged[] = {"XX", "Sn", "S#", "PO", "ns", "ch", "cA"};

const TProfileKind* KindOf(const std::string& code) {
  auto found = std::find_if(kProfileKinds.begin(), kProfileKinds.end(),
                            [&](const auto& kind) { return kind.code == code; });
  return found == kProfileKinds.end() ? nullptr : &*found;
}

// What one annotated field got: the profile fields marked on its elements
// (a radio group has several) and the text it shows.
struct TFieldOutcome {
  std::vector<std::u16string> profileFields;
  std::u16string shown;
};

std::u16string Shown(const com::ComPtr<dom::IHTMLElement>& element) {
  if (auto select = element.query<dom::IHTMLSelectElement>()) {
    std::int32_t index = select->SelectedIndex();
    auto option = index < 0 ? nullptr : select->Item(index).query<dom::IHTMLOptionElement>();
    return option ? option->Text() + u" " + option->Value() : std::u16string();
  }
  if (auto input = element.query<dom::IHTMLInputElement>()) return input->Value();
  if (auto textArea = element.query<dom::IHTMLTextAreaElement>()) return textArea->Value();
  return {};
}

std::map<std::string, TFieldOutcome> Outcomes(const com::ComPtr<dom::IHTMLFormElement>& form) {
  std::map<std::string, TFieldOutcome> outcomes;
  for (std::int32_t i = 0, n = form->Length(); i < n; ++i) {
    auto element = form->Item(i);
    if (!element) continue;
    auto& outcome = outcomes[com::ToUtf8(element->GetAttribute(u"name").toWideString())];
    std::u16string mark =
        bho::GetElementAttribute(element, bho::kProfileFieldAttribute).value_or(u"");
    if (!mark.empty()) {
      outcome.profileFields.push_back(mark);
      outcome.shown += Shown(element);
    }
  }
  return outcomes;
}

bool HoldsAll(const com::ComPtr<dom::IHTMLFormElement>& form, const TAnnotatedForm& annotated) {
  auto outcomes = Outcomes(form);
  return std::all_of(annotated.fields.begin(), annotated.fields.end(),
                     [&](const auto& field) { return outcomes.contains(field.first); });
}

// The tally of one kind (an annotation code) or one profile field.
struct TTally {
  int total = 0, right = 0, wrong = 0;  // for a kind
  int fills = 0, fillsRight = 0;        // for a profile field
};

class ProfileFillAccuracyTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    Login();
    com::WordBool needLogin;
    for (const auto& [field, value] : kProfile) service_->PutFieldValue(0, field, value, needLogin);
  }

  void Judge(const std::string& where, const std::string& name, const std::string& code,
             const TFieldOutcome& outcome, const std::string& reading) {
    const TProfileKind* kind = KindOf(code);
    std::string got;
    for (const auto& field : outcome.profileFields)
      got += (got.empty() ? "" : ", ") + com::ToUtf8(field);
    for (const auto& field : outcome.profileFields) {
      auto& tally = byField_[com::ToUtf8(field)];
      ++tally.fills;
      if (kind && Accepts(*kind, field, outcome.shown)) ++tally.fillsRight;
    }
    if (!kind) {
      if (got.empty()) return;
      ++strays_;
      std::cout << "stray: " << where << " \"" << name << "\" (" << code << ") got " << got << ": "
                << reading << "\n";
      return;
    }
    auto& tally = byKind_[std::string(kind->code)];
    ++tally.total;
    bool right =
        std::any_of(outcome.profileFields.begin(), outcome.profileFields.end(),
                    [&](const auto& field) { return Accepts(*kind, field, outcome.shown); });
    if (right) {
      ++tally.right;
    } else if (!got.empty()) {
      ++tally.wrong;
      std::cout << "wrong: " << where << " \"" << name << "\" (" << code << ") got " << got << " \""
                << com::ToUtf8(outcome.shown) << "\": " << reading << "\n";
    } else {
      std::cout << "missed: " << where << " \"" << name << "\" (" << code << "): " << reading
                << "\n";
    }
  }

  static bool Accepts(const TProfileKind& kind, const std::u16string& field,
                      const std::u16string& shown) {
    if (std::find(kind.fields.begin(), kind.fields.end(), field) == kind.fields.end()) return false;
    return kind.shows.empty() ||
           std::any_of(kind.shows.begin(), kind.shows.end(),
                       [&](const auto& part) { return shown.find(part) != std::u16string::npos; });
  }

  void FillPage(const TAnnotatedPage& annotated) {
    TPageFixture page;
    std::string url = com::ToUtf8(native::FileUrlFromPath(annotated.page.string()));
    page.Load(url);
    std::vector<com::ComPtr<dom::IHTMLFormElement>> forms;
    std::int32_t nextFormId = 1;
    bho::ScanForms(page.browser, nextFormId,
                   [&](const bho::TScannedForm& scanned) { forms.push_back(scanned.Form); });
    TServiceAgent agent(*service_, com::ToWide(url));
    for (std::size_t i = 0; i < annotated.forms.size(); ++i) {
      const TAnnotatedForm& expected = annotated.forms[i];
      if (expected.fields.empty()) continue;
      // The form at its place when it holds the annotated fields, else the
      // first that does (a page's nested forms are counted differently).
      com::ComPtr<dom::IHTMLFormElement> form;
      if (i < forms.size() && HoldsAll(forms[i], expected)) form = forms[i];
      for (std::size_t j = 0; !form && j < forms.size(); ++j)
        if (HoldsAll(forms[j], expected)) form = forms[j];
      std::string where = annotated.page.stem().string() + " form " + std::to_string(i);
      if (!form) {
        std::cout << "not found: " << where << "\n";
        continue;
      }
      if (OpenHiddenPanel(form)) ++opened_;
      // How the fill reads each field, for the lines that name a field.
      std::map<std::string, std::string> readings;
      for (const auto& candidate : bho::ProfileCandidates(form))
        readings[com::ToUtf8(candidate.Field.Name)] = bho::ExplainFieldClass(candidate.Verdict);
      auto item = std::make_shared<bho::TFormItem>();
      item->AttachForm(form);
      item->FillFromProfile(agent, u"", false, false);
      auto outcomes = Outcomes(form);
      for (const auto& [name, code] : expected.fields) {
        if (std::find(std::begin(kUnjudged), std::end(kUnjudged), code) != std::end(kUnjudged))
          continue;
        auto reading = readings.find(name);
        Judge(
            where, name, code, outcomes[name],
            reading == readings.end() ? "not looked at (unseen, or a check box)" : reading->second);
      }
    }
  }

  std::map<std::string, TTally> byKind_, byField_;
  int strays_ = 0;
  int opened_ = 0;  // forms a script of their page shows
};

// Precision and recall as asked (0.98, 0.90); stray fills as reached so
// far, to go on to none. Of the four left, one annotation marks a user name
// field ("vb_login_username") a password, one a company name field "other
// text", and one field is a honeypot hidden by a style sheet the corpus does
// not hold; the fourth is a search form's country filter.
constexpr double kPrecisionFloor = 0.98;
constexpr double kRecallFloor = 0.90;
constexpr int kStrayCeiling = 4;

TEST_F(ProfileFillAccuracyTest, AFullProfileFillsTheAnnotatedFieldsOfItsKindsAndNothingElse) {
  auto pages = AnnotatedPages();
  if (pages.empty()) GTEST_SKIP() << "no annotated pages at " << PELMORA_CORPUS;
  for (const auto& page : pages) FillPage(page);

  TTally all;
  std::cout << std::fixed << std::setprecision(2)
            << "kind  fields  right  wrong  recall  precision\n";
  for (const auto& [code, tally] : byKind_) {
    all.total += tally.total, all.right += tally.right, all.wrong += tally.wrong;
    int filled = tally.right + tally.wrong;
    std::cout << std::left << std::setw(6) << code << std::right << std::setw(6) << tally.total
              << std::setw(7) << tally.right << std::setw(7) << tally.wrong << std::setw(8)
              << static_cast<double>(tally.right) / tally.total << std::setw(11)
              << (filled ? static_cast<double>(tally.right) / filled : 1.0) << "\n";
  }
  std::cout << "profile field  fills  right\n";
  for (const auto& [field, tally] : byField_)
    std::cout << std::left << std::setw(15) << field << std::right << std::setw(5) << tally.fills
              << std::setw(7) << tally.fillsRight << "\n";
  double recall = static_cast<double>(all.right) / all.total;
  double precision =
      all.right + all.wrong ? static_cast<double>(all.right) / (all.right + all.wrong) : 1.0;
  std::cout << "overall: " << all.right << " of " << all.total << " right, " << all.wrong
            << " wrong, " << strays_ << " stray fills (" << opened_
            << " forms opened from a hidden panel first); recall " << std::setprecision(3) << recall
            << ", precision " << precision << "\n";
  RecordProperty("fields", all.total);
  RecordProperty("right", all.right);
  RecordProperty("wrong", all.wrong);
  RecordProperty("strayFills", strays_);
  EXPECT_GE(precision, kPrecisionFloor);
  EXPECT_GE(recall, kRecallFloor);
  EXPECT_LE(strays_, kStrayCeiling);
}

}  // namespace
}  // namespace pelmora::testing
