/*
 * Maps toolbar captions to calls on the agent that a window's browser publishes as a property
 * keyed by the agent interface's id. RunAgentAction finds the caption ignoring case, then the
 * agent, then checks that the agent is connected, and only then runs the action, so each of those
 * failures throws a CommandError before the action runs.
 */
#include "host/AgentActions.h"

#include <algorithm>
#include <functional>

#include "common/PMAgentIntfUnit.h"
#include "host/CommandRegistry.h"
#include "platform/com/WideText.h"

namespace pelmora::host {

namespace {

using com::WordBool;

struct TAction {
  const char* caption;
  std::function<void(IPelmoraAgent& agent)> run;
};

const std::vector<TAction>& Actions() {
  // Built once on first use, in toolbar order; toggle entries read the agent's current flag and
  // set its opposite, so Activate on an active agent deactivates it.
  static const std::vector<TAction> actions = {
      {"Activate", [](IPelmoraAgent& a) { a.SetActive(WordBool::from(!a.GetActive())); }},
      {"Pelmora Manager", [](IPelmoraAgent& a) { a.ShowManager(u"", u"", u""); }},
      {"Save forms", [](IPelmoraAgent& a) { a.StoreForms(); }},
      {"Fill form", [](IPelmoraAgent& a) { a.FillForm(); }},
      {"Bind field", [](IPelmoraAgent& a) { a.BindField(); }},
      {"Unbind field", [](IPelmoraAgent& a) { a.UnbindField(); }},
      {"Add synonim", [](IPelmoraAgent& a) { a.AddSynonym(); }},
      {"Add value", [](IPelmoraAgent& a) { a.AddValue(); }},
      {"Add all values", [](IPelmoraAgent& a) { a.AddAllValues(); }},
      {"Clear forms", [](IPelmoraAgent& a) { a.ClearForms(); }},
      {"Record", [](IPelmoraAgent& a) { a.SetRecording(WordBool::from(!a.GetRecording())); }},
      {"Auto fill form",
       [](IPelmoraAgent& a) { a.SetAutoFillExisting(WordBool::from(!a.GetAutoFillExisting())); }},
      {"Auto submit form",
       [](IPelmoraAgent& a) {
         a.SetAutoSubmitExisting(WordBool::from(!a.GetAutoSubmitExisting()));
       }},
      {"Options", [](IPelmoraAgent& a) { a.ShowSettings(); }},
  };
  return actions;
}

std::string Lower(std::string text) {
  // Works byte by byte with std::tolower, so case is ignored per byte, not per Unicode character.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

com::ComPtr<IPelmoraAgent> AgentOf(const com::ComPtr<dom::IWebBrowser2>& browser) {
  com::Variant published = browser->GetProperty(com::ToWide(IID_IPelmoraAgent.toString()));
  // The property must hold an interface pointer; any other kind of value means no agent.
  if (published.type() != com::VarType::Unknown) throw CommandError("this window has no agent");
  auto agent = published.asUnknown().query<IPelmoraAgent>();
  // A pointer that does not answer for IPelmoraAgent also counts as no agent.
  if (!agent) throw CommandError("this window has no agent");
  return agent;
}

}  // namespace

std::vector<std::string> ActionCaptions() {
  std::vector<std::string> captions;
  for (const auto& action : Actions()) captions.push_back(action.caption);
  return captions;
}

void RunAgentAction(const com::ComPtr<dom::IWebBrowser2>& browser, const std::string& caption) {
  // The first caption equal ignoring case wins, so "fill FORM" runs Fill form.
  auto it = std::find_if(Actions().begin(), Actions().end(), [&](const TAction& action) {
    return Lower(action.caption) == Lower(caption);
  });
  if (it == Actions().end()) throw CommandError("no action \"" + caption + "\"");
  auto agent = AgentOf(browser);
  if (!agent->Connected())
    throw CommandError("\"" + caption + "\" is disabled: no manager answers");
  it->run(*agent);
}

}  // namespace pelmora::host
