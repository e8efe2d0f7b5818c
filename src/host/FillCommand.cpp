// `pelmora fill URL|FILE --set FORMSET.json [--only-empty] [--submit] [--json] [--reveal]`:
// fills the forms of a page from a form set, as the automatic fill does: each
// form takes the set's best-matching card, or same-named stored fields when
// no card fits. Prints the page's fields afterwards, with each form's match
// score and whether its card filled it completely; with --submit, submits the
// form an automatic submit would and prints the request the browser sends.
// Password values are printed masked unless revealed.
#include <iostream>
#include <memory>
#include <set>

#include "bho/FormFields.h"
#include "bho/FormScan.h"
#include "platform/win/Origins.h"
#include "bho/PageFormSet.h"
#include "bho/SubmitCandidate.h"
#include "bho/TextNormalization.h"
#include "common/TransitMatch.h"
#include "host/CommandRegistry.h"
#include "host/PageLoading.h"
#include "host/ScanOutput.h"
#include "host/SubmitCapture.h"
#include "host/TransitJson.h"
#include "platform/com/WideText.h"

namespace pelmora::host {

namespace {

using bho::IFillingAgent;
using bho::TFormItem;
using bho::TPageFormSet;
using bho::TProfileValueRequest;
using com::ToUtf8;

// The command fills from the given set only: it consults no manager, so no
// profile value is ever found and no login is asked for.
class TSetOnlyAgent : public IFillingAgent {
 public:
  explicit TSetOnlyAgent(std::u16string pageUrl) : pageUrl_(std::move(pageUrl)) {}
  std::u16string PageUrl() override { return pageUrl_; }
  const TLexicon& Lexicon() override { return lexicon_; }
  bool AutoBindEnabled() override { return false; }
  bool PromptLogin() override { return false; }
  void LookupProfileValue(TProfileValueRequest& request) override { request.Found = false; }

 private:
  std::u16string pageUrl_;
  TLexicon lexicon_;
};

struct TFillOptions {
  std::string target;
  std::string setPath;
  bool onlyEmpty = false;
  bool submit = false;
  bool json = false;
  bool reveal = false;
  EngineKind engine = EngineKind::Native;
};

// The names of the form's password fields, whose values output masks.
std::set<std::string> PasswordNames(const TFormItem& item) {
  std::vector<TTransitField> fields;
  bho::ReadFormFields(item.FormElement(), nullptr, fields);
  std::set<std::string> names;
  for (const auto& field : fields)
    if (field.Tag == u"input" && field.FieldType == u"password") names.insert(ToUtf8(field.Name));
  return names;
}

// Gives every form of the page's own origin its best card (one whose form
// sent to the origin the page's form sends to), or, when none fits and the
// form sends to its own origin, stored fields.
void FillForms(TPageFormSet& forms, const TTransitFormSet& set, IFillingAgent& agent,
               bool onlyEmpty) {
  std::u16string pageOrigin = OriginOf(agent.PageUrl());
  for (const auto& item : forms) {
    item->SetActive(false);
    if (item->Origin.empty() || item->Origin != pageOrigin) continue;
    TTransitFormCard card;
    item->BuildCard(card, bho::cfUrl | bho::cfMethod);
    std::int32_t score = BestMatch(set, card);
    if (score > 0 && item->SendsWhereCardSent(card.Url)) {
      item->ApplyCard(agent, card);
      item->MatchScore = score;
    } else if (item->ActionOrigin() == item->Origin) {
      item->FillFromStoredFields(agent, set, onlyEmpty);
    }
  }
}

void Fill(const TFillOptions& options) {
  TTransitFormSet set;
  WithInputErrors([&] { set = FormSetFromJson(ReadJsonInput(options.setPath)); });
  Json report = {{"forms", Json::array()}};
  WithLoadedPage(
      options.target, options.engine,
      [&](const com::ComPtr<dom::IWebBrowser2>& browser, IBrowserEngine& engine) {
        TPageFormSet forms;
        std::vector<bho::TScannedForm> scanned;
        std::int32_t nextFormId = 1;
        bho::ScanForms(browser, nextFormId, [&](const bho::TScannedForm& form) {
          scanned.push_back(form);
          TFormItem& item = forms.Add();
          item.AttachForm(form.Form);
          item.SetActionUrl(form.ActionUrl);
          item.FormId = form.FormId;
          item.Origin = form.Origin;
        });
        TSetOnlyAgent agent(bho::NormalizeUrl(browser->LocationURL()));
        FillForms(forms, set, agent, options.onlyEmpty);
        for (std::size_t i = 0; i < forms.Count(); ++i) {
          Json entry = ScannedFormJson(
              scanned[i], options.reveal ? TSecretValues::Revealed : TSecretValues::Masked);
          entry["matchScore"] = forms[i].MatchScore;
          entry["filledCompletely"] = forms[i].FilledCompletely();
          report["forms"].push_back(std::move(entry));
        }
        if (!options.submit) return;
        bho::TSubmitChoice choice = bho::ChooseSubmitCandidate(forms);
        if (!choice.Item) {
          report["submit"] = {
              {"notice", ToUtf8(choice.Notice.empty() ? u"No form to submit" : choice.Notice)}};
          return;
        }
        report["submit"] = CaptureSubmission(
            browser, [&] { choice.Item->Submit(); },
            [&] { engine.WaitUntilIdle(std::chrono::seconds(30)); });
        if (!options.reveal)
          report["submit"] = MaskSubmittedValues(report["submit"], PasswordNames(*choice.Item));
        report["submit"]["formId"] = choice.Item->FormId;
      });
  if (options.json) return PrintJson(report);
  for (const Json& form : report["forms"]) {
    PrintScannedForm(form);
    std::cout << "  match score: " << form["matchScore"].get<int>()
              << "\n  filled completely: " << (form["filledCompletely"].get<bool>() ? "yes" : "no")
              << "\n";
  }
  if (report.contains("submit")) PrintSubmission(report["submit"]);
}

void InstallFillCommand(CLI::App& app, HostContext&) {
  auto* command = app.add_subcommand("fill", "Fill the forms of a page from a form set");
  auto options = std::make_shared<TFillOptions>();
  command->add_option("page", options->target, "Address (http://, https://, file://) or file name")
      ->required();
  command->add_option("--set", options->setPath, "Form set JSON, as `pelmora stream decode` prints")
      ->required();
  command->add_flag("--only-empty", options->onlyEmpty,
                    "Fill only empty fields where no card fits the form");
  command->add_flag("--submit", options->submit,
                    "Submit the form an automatic submit would, and print the request");
  AddEngineOption(*command, options->engine);
  command->add_flag("--json", options->json, "Print JSON");
  command->add_flag("--reveal", options->reveal, "Print password values as they are");
  command->callback([options] { Fill(*options); });
}

const CommandRegistrar kFill{"fill", InstallFillCommand};

}  // namespace

}  // namespace pelmora::host
