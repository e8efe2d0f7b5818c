#pragma once
// The automation object through which a toolbar (ours or any other host's)
// lists the actions of a browser window and runs them. It holds no action
// logic: every operation looks the window's agent up on the browser again
// and hands the action to it. Members follow the automation convention:
// an error becomes a failure code with error information.
#include <cstdint>

#include "common/PMAgentIntfUnit.h"
#include "platform/com/Dispatch.h"
#include "platform/com/ModuleCounts.h"
#include "platform/dom/Browser.h"
#include "toolbar/PelmoraTLB.h"

namespace pelmora {

using com::HRESULT;
using com::WideString;
using com::WordBool;

// Dual: the members below, and the same members by DISPID through IDispatch
// (out parameters as by-reference arguments; a property's value as the result).
class IPMAgent : public com::IDispatch {
 public:
  static constexpr com::IID kIID = IID_IPMAgent;
  using Base = com::IDispatch;

  virtual HRESULT get_Window(com::ComPtr<com::IUnknown>* value) = 0;
  virtual HRESULT put_Window(com::IUnknown* value) = 0;
  virtual HRESULT get_ActionCount(std::int32_t* value) = 0;
  virtual HRESULT GetActionData(std::int32_t index, PMActionType* type, WideString* iconName,
                                WideString* grayIconName) = 0;
  virtual HRESULT ExecuteAction(std::int32_t index) = 0;
  virtual HRESULT get_SubActionCount(std::int32_t index, std::int32_t* value) = 0;
  virtual HRESULT ExecuteSubAction(std::int32_t index, std::int32_t subIndex) = 0;
  virtual HRESULT get_GUIActive(WordBool* value) = 0;
  virtual HRESULT put_GUIActive(WordBool value) = 0;
  virtual HRESULT GetActionState(std::int32_t index, WideString* caption, WideString* hint,
                                 WordBool* enabled, WordBool* checked) = 0;
  virtual HRESULT GetSubActionState(std::int32_t index, std::int32_t subIndex, WideString* caption,
                                    WideString* hint) = 0;

 protected:
  ~IPMAgent() = default;
};

namespace pmagent {
inline constexpr com::DISPID kWindow = 201;
inline constexpr com::DISPID kActionCount = 202;
inline constexpr com::DISPID kGetActionData = 203;
inline constexpr com::DISPID kExecuteAction = 204;
inline constexpr com::DISPID kSubActionCount = 205;
inline constexpr com::DISPID kExecuteSubAction = 207;
inline constexpr com::DISPID kGUIActive = 208;
inline constexpr com::DISPID kGetActionState = 209;
inline constexpr com::DISPID kGetSubActionState = 210;
}  // namespace pmagent

class TPMAgent : public com::ModuleObject<IPMAgent> {
 public:
  HRESULT get_Window(com::ComPtr<com::IUnknown>* value) override;
  HRESULT put_Window(com::IUnknown* value) override;
  HRESULT get_ActionCount(std::int32_t* value) override;
  HRESULT GetActionData(std::int32_t index, PMActionType* type, WideString* iconName,
                        WideString* grayIconName) override;
  HRESULT ExecuteAction(std::int32_t index) override;
  HRESULT get_SubActionCount(std::int32_t index, std::int32_t* value) override;
  HRESULT ExecuteSubAction(std::int32_t index, std::int32_t subIndex) override;
  HRESULT get_GUIActive(WordBool* value) override;
  HRESULT put_GUIActive(WordBool value) override;
  HRESULT GetActionState(std::int32_t index, WideString* caption, WideString* hint,
                         WordBool* enabled, WordBool* checked) override;
  HRESULT GetSubActionState(std::int32_t index, std::int32_t subIndex, WideString* caption,
                            WideString* hint) override;

  // IDispatch
  HRESULT GetIDOfName(const std::u16string& name, com::DISPID* id) override;
  HRESULT Invoke(com::DISPID id, std::span<com::Variant> args, com::Variant* result) override;

 private:
  // The window's agent as published on the browser now; null when there is
  // none (no browser, no helper, or a value that is not an agent).
  com::ComPtr<IPelmoraAgent> FindAgent() const;
  // Runs a member's body under the automation convention.
  template <class Body>
  HRESULT Member(Body&& body);

  com::ComPtr<com::IUnknown> window_;
  com::ComPtr<dom::IWebBrowser2> browser_;
};

}  // namespace pelmora
