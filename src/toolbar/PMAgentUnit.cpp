/*
 * Implements the typed members of TPMAgent. put_Window stores the window and resolves its browser
 * through the window's service provider. After that, each action operation reads the agent afresh
 * from a property on that browser through FindAgent, finds the action by index with FindAction or
 * FindSubAction, and hands the work to that agent. Bodies that can throw run inside Member, which
 * reports a thrown error as a failure code with error information under IPMAgent's IID. The query
 * members reset their outputs to empty or false first, so a missing agent or action leaves those
 * defaults rather than stale values.
 */
#include "toolbar/PMAgentUnit.h"

#include "common/AgentProperty.h"
#include "common/ModuleStrings.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/Exception.h"
#include "platform/com/OleInterfaces.h"
#include "toolbar/ActionList.h"

namespace pelmora {

namespace {

// A null agent counts as not connected, so callers can pass FindAgent's result straight in without
// checking it.
bool Connected(const com::ComPtr<IPelmoraAgent>& agent) {
  return agent && static_cast<bool>(agent->Connected());
}

// The caption in the manager's language when an agent can translate it.
WideString Caption(int captionId, const com::ComPtr<IPelmoraAgent>& agent) {
  // Without an agent, the resource string is returned untranslated.
  WideString text = LoadResString(captionId);
  return agent ? agent->Translate(text) : text;
}

}  // namespace

template <class Body>
HRESULT TPMAgent::Member(Body&& body) {
  return com::SafeCall(IPMAgent::kIID, u"Pelmora.PMAgent", std::forward<Body>(body));
}

// Returns null when no browser is set, when the property is not an interface value, or when
// reading it throws. Otherwise the value is queried for IPelmoraAgent, and that query can itself
// yield null.
com::ComPtr<IPelmoraAgent> TPMAgent::FindAgent() const {
  if (!browser_) return nullptr;
  try {
    com::Variant value = browser_->GetProperty(AgentPropertyName());
    if (value.type() != com::VarType::Unknown) return nullptr;
    return value.asUnknown().query<IPelmoraAgent>();
  } catch (const std::exception&) {
    // A browser that cannot answer has no agent to offer.
    return nullptr;
  }
}

HRESULT TPMAgent::get_Window(com::ComPtr<com::IUnknown>* value) {
  if (!value) return com::E_POINTER;
  *value = window_;
  return com::S_OK;
}

HRESULT TPMAgent::put_Window(com::IUnknown* value) {
  return Member([&] {
    // The window is replaced and the old browser dropped before any query, so a put that throws
    // afterwards leaves window_ holding the new value and browser_ null.
    window_ = com::ComPtr<com::IUnknown>(value);
    browser_.reset();
    auto services = window_.query<com::IServiceProvider>();
    if (!services) {
      // A window without IServiceProvider makes the put fail, although window_ has already taken
      // the new value.
      throw com::OleException("The window offers no services", com::E_NOINTERFACE);
    }
    void* browser = nullptr;
    // A window without a browser service is kept; it simply has no agent.
    if (com::Succeeded(
            services->QueryService(com::SID_SWebBrowserApp, dom::IWebBrowser2::kIID, &browser)) &&
        browser) {
      // attach takes over the reference that QueryService handed back instead of adding a second
      // one.
      browser_ = com::ComPtr<dom::IWebBrowser2>::attach(static_cast<dom::IWebBrowser2*>(browser));
    }
  });
}

// The count is the constant kActionCount, whatever the window or agent.
HRESULT TPMAgent::get_ActionCount(std::int32_t* value) {
  if (!value) return com::E_POINTER;
  *value = kActionCount;
  return com::S_OK;
}

HRESULT TPMAgent::GetActionData(std::int32_t index, PMActionType* type, WideString* iconName,
                                WideString* grayIconName) {
  if (!type || !iconName || !grayIconName) return com::E_POINTER;
  iconName->clear();
  grayIconName->clear();
  *type = atButton;
  // An index with no action keeps the cleared names and atButton, and the call still returns S_OK.
  if (const TPMAction* action = FindAction(index)) {
    *type = action->Type;
    *iconName = action->Icon;
    *grayIconName = action->GrayIcon;
  }
  return com::S_OK;
}

HRESULT TPMAgent::ExecuteAction(std::int32_t index) {
  return Member([&] {
    auto agent = FindAgent();
    // With no connected agent the body returns without doing anything or throwing, so the call is
    // not reported as failing.
    if (!agent || !Connected(agent)) return;
    if (const TPMAction* action = FindAction(index); action && action->Execute) {
      action->Execute(*agent);
    }
  });
}

HRESULT TPMAgent::get_SubActionCount(std::int32_t index, std::int32_t* value) {
  if (!value) return com::E_POINTER;
  *value = index == kProfileFieldAction ? kSubActionCount : 0;
  return com::S_OK;
}

HRESULT TPMAgent::ExecuteSubAction(std::int32_t index, std::int32_t subIndex) {
  return Member([&] {
    auto agent = FindAgent();
    if (!agent || !Connected(agent)) return;
    if (const TPMSubAction* sub = FindSubAction(index, subIndex)) sub->Execute(*agent);
  });
}

HRESULT TPMAgent::get_GUIActive(WordBool* value) {
  if (!value) return com::E_POINTER;
  *value = WordBool::from(false);
  return Member([&] {
    // With no agent, the preset false is left as the answer.
    if (auto agent = FindAgent()) *value = agent->GetGUIActive();
  });
}

HRESULT TPMAgent::put_GUIActive(WordBool value) {
  return Member([&] {
    if (auto agent = FindAgent()) agent->SetGUIActive(value);
  });
}

HRESULT TPMAgent::GetActionState(std::int32_t index, WideString* caption, WideString* hint,
                                 WordBool* enabled, WordBool* checked) {
  if (!caption || !hint || !enabled || !checked) return com::E_POINTER;
  caption->clear();
  hint->clear();
  *enabled = WordBool::from(false);
  *checked = WordBool::from(false);
  return Member([&] {
    auto agent = FindAgent();
    // The caption is produced even when there is no connection, translated if an agent exists.
    // Enabled reflects only the connection.
    bool connected = Connected(agent);
    const TPMAction* action = FindAction(index);
    if (!action) return;
    *caption = Caption(action->CaptionId, agent);
    *hint = *caption;
    *enabled = WordBool::from(connected);
    *checked = WordBool::from(connected && action->Checked && action->Checked(*agent));
  });
}

HRESULT TPMAgent::GetSubActionState(std::int32_t index, std::int32_t subIndex, WideString* caption,
                                    WideString* hint) {
  if (!caption || !hint) return com::E_POINTER;
  caption->clear();
  hint->clear();
  return Member([&] {
    const TPMSubAction* sub = FindSubAction(index, subIndex);
    if (!sub) return;
    *caption = Caption(sub->CaptionId, FindAgent());
    *hint = *caption;
  });
}

}  // namespace pelmora
