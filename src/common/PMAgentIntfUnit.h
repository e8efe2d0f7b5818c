#pragma once
// The interface of a browser window's agent: the toolbar's automation object
// and the helper object reach the window's agent through it. The helper
// publishes the agent on its browser under the text form of this interface's
// IID. Operations raise on failure; WordBool values are -1 for true, 0 for false.
#include <cstdint>

#include "platform/com/Guid.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

namespace pelmora {

inline constexpr com::IID IID_IPelmoraAgent =
    com::Guid::literal("{B1D7C3A2-5E48-4F6B-9C21-7A3E8D50F4C7}");

class IPelmoraAgent : public com::IUnknown {
 public:
  static constexpr com::IID kIID = IID_IPelmoraAgent;
  using Base = com::IUnknown;

  // Adds (set name, card name) pairs of a name stream to the page's card
  // names and marks the default card; successive calls accumulate.
  virtual void MergeFormCardNames(const com::Variant& names, const com::WideString& defaultSet,
                                  const com::WideString& defaultCard) = 0;
  // The profile names (an array of strings) in order; the active one marked.
  virtual void SetProfileNames(const com::Variant& names, const com::WideString& activeProfile) = 0;
  virtual void ClearFormSets() = 0;
  virtual void StoreForms() = 0;
  virtual void BindField() = 0;
  virtual void UnbindField() = 0;
  virtual void ShowManager(const com::WideString& text, const com::WideString& key,
                           const com::WideString& name) = 0;
  // Runs the options dialog; always answers 0.
  virtual std::int32_t ShowSettings() = 0;
  virtual com::WordBool GetActive() = 0;
  virtual com::WordBool SetActive(com::WordBool value) = 0;
  virtual com::WordBool GetAutoFillExisting() = 0;
  virtual void SetAutoFillExisting(com::WordBool value) = 0;
  virtual com::WordBool GetAutoSubmitExisting() = 0;
  virtual void SetAutoSubmitExisting(com::WordBool value) = 0;
  // Whether the manager's data is unlocked; false without a manager.
  virtual com::WordBool LoggedIn() = 0;
  // True asks for the password and logs in; false logs out.
  virtual void SetLoggedIn(com::WordBool value) = 0;
  // Attaches when needed; true while a manager is attached.
  virtual com::WordBool Connected() = 0;
  virtual void ClearForms() = 0;
  virtual com::WideString ActiveProfile() = 0;
  virtual com::WordBool GetRecording() = 0;
  virtual void SetRecording(com::WordBool value) = 0;
  virtual com::WordBool GetGUIActive() = 0;
  virtual void SetGUIActive(com::WordBool value) = 0;
  virtual void AddSynonym() = 0;
  virtual void AddValue() = 0;
  virtual void AddAllValues() = 0;
  // An action caption in the manager's language, or the text itself.
  virtual com::WideString Translate(const com::WideString& text) = 0;
  virtual void FillForm() = 0;

 protected:
  ~IPelmoraAgent() = default;
};

}  // namespace pelmora
