/*
 * The fakes fit together as a browser window would. TPropertyBrowser keeps named Variants in a
 * map, and Publish stores a TFakeAgent there under the agent property name for the code under test
 * to look up. TFakeAgent's public flags answer its getters, and each operation the tests watch
 * appends its name to calls. TBandSite reports a fixed window, records focus changes and passes
 * service queries to its browser, which answers only the web browser service, by querying itself.
 */
#pragma once
// What the toolbar's tests stand on: a window agent that writes down the
// operations it is asked for, a browser that keeps properties, and the
// browser window's site in the toolbar area (its window, focus reports and
// the browser service).
#include <map>
#include <string>
#include <vector>

#include "common/AgentProperty.h"
#include "common/PMAgentIntfUnit.h"
#include "platform/com/Exception.h"
#include "platform/com/Object.h"
#include "platform/com/OleInterfaces.h"
#include "platform/dom/Browser.h"
#include "platform/win/DeskBand.h"

namespace pelmora::testing {

using com::WideString;
using com::WordBool;

// The tests set these flags directly, and the matching getters answer from them.
class TFakeAgent : public com::Object<IPelmoraAgent> {
 public:
  bool connected = false;
  bool active = false;
  bool recording = false;
  // Starts true, so a put of false is visible.
  bool guiActive = true;
  // Set: the next SetRecording raises this message.
  std::string recordingError;
  // Operation names in call order; members that push nothing leave no trace here.
  std::vector<std::string> calls;

  void MergeFormCardNames(const com::Variant&, const WideString&, const WideString&) override {}
  void SetProfileNames(const com::Variant&, const WideString&) override {}
  void ClearFormSets() override {}
  void StoreForms() override { calls.push_back("StoreForms"); }
  void BindField() override { calls.push_back("BindField"); }
  void UnbindField() override { calls.push_back("UnbindField"); }
  // Records () only when all three arguments are empty and (..) otherwise.
  void ShowManager(const WideString& a, const WideString& b, const WideString& c) override {
    calls.push_back("ShowManager" +
                    std::string(a.empty() && b.empty() && c.empty() ? "()" : "(..)"));
  }
  std::int32_t ShowSettings() override {
    calls.push_back("ShowSettings");
    return 0;
  }
  WordBool GetActive() override { return WordBool::from(active); }
  WordBool SetActive(WordBool value) override {
    active = static_cast<bool>(value);
    calls.push_back(active ? "SetActive(true)" : "SetActive(false)");
    // Returns the value it was given.
    return value;
  }
  // Members the tests do not watch answer a default WordBool and ignore what they are given.
  WordBool GetAutoFillExisting() override { return {}; }
  void SetAutoFillExisting(WordBool) override {}
  WordBool GetAutoSubmitExisting() override { return {}; }
  void SetAutoSubmitExisting(WordBool) override {}
  WordBool LoggedIn() override { return {}; }
  void SetLoggedIn(WordBool) override {}
  WordBool Connected() override { return WordBool::from(connected); }
  void ClearForms() override { calls.push_back("ClearForms"); }
  WideString ActiveProfile() override { return {}; }
  WordBool GetRecording() override { return WordBool::from(recording); }
  void SetRecording(WordBool value) override {
    // Thrown before the flag and the record change, so a failed call leaves both as they were.
    if (!recordingError.empty()) throw com::Exception(recordingError);
    recording = static_cast<bool>(value);
    calls.push_back(recording ? "SetRecording(true)" : "SetRecording(false)");
  }
  WordBool GetGUIActive() override { return WordBool::from(guiActive); }
  void SetGUIActive(WordBool value) override { guiActive = static_cast<bool>(value); }
  void AddSynonym() override { calls.push_back("AddSynonym"); }
  void AddValue() override { calls.push_back("AddValue"); }
  void AddAllValues() override { calls.push_back("AddAllValues"); }
  // The manager's language of the tests: captions in capitals.
  WideString Translate(const WideString& text) override {
    // Only ASCII a to z move up by 32 to A to Z, and anything else stays; Save forms becomes SAVE
    // FORMS.
    WideString upper = text;
    for (char16_t& c : upper)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    return upper;
  }
  void FillForm() override { calls.push_back("FillForm"); }
};

class TPropertyBrowser : public com::Object<dom::IWebBrowser2, com::IServiceProvider> {
 public:
  // Name to value; PutProperty overwrites.
  std::map<std::u16string, com::Variant> properties;

  // Publishes the agent as the window's helper does.
  void Publish(com::ComPtr<IPelmoraAgent> agent) {
    // Stored as an IUnknown Variant, so a reader must query it back for the agent interface.
    properties[AgentPropertyName()] = com::Variant(agent.query<com::IUnknown>());
  }

  // The rest of the browser interface answers fixed empty or default values.
  com::ComPtr<com::IUnknown> Document() override { return nullptr; }
  std::u16string LocationURL() override { return {}; }
  std::u16string LocationName() override { return {}; }
  std::uintptr_t HWND() override { return 0; }
  bool Visible() override { return true; }
  void SetVisible(bool) override {}
  bool Busy() override { return false; }
  bool TopLevelContainer() override { return true; }
  com::ComPtr<dom::IWebBrowser2> ParentBrowser() override { return nullptr; }
  com::Variant GetProperty(const std::u16string& name) override {
    auto at = properties.find(name);
    // A missing name gives an empty Variant rather than an error.
    return at == properties.end() ? com::Variant() : at->second;
  }
  void PutProperty(const std::u16string& name, const com::Variant& value) override {
    properties[name] = value;
  }
  void Navigate(const std::u16string&, const com::Variant&, const com::Variant&,
                const com::Variant&, const com::Variant&) override {}
  void Stop() override {}

  // A browser offers itself as the web browser service, as its host does.
  com::HRESULT QueryService(const com::Guid& service, const com::IID& iid, void** out) override {
    *out = nullptr;
    // Only the web browser service is offered; *out was already set to null, so a refused caller
    // holds no stale pointer.
    if (service != com::SID_SWebBrowserApp) return com::E_NOINTERFACE;
    return QueryInterface(iid, out);
  }
};

// The toolbar area of a browser window, as a band's site sees it.
class TBandSite : public com::Object<com::IOleWindow, win::IInputObjectSite, com::IOleCommandTarget,
                                     com::IServiceProvider> {
 public:
  // GetWindow hands back window. The browser may be null, and then every service query fails with
  // E_NOINTERFACE.
  TBandSite(win::HWND window, com::ComPtr<TPropertyBrowser> browser)
      : window_(window), browser_(std::move(browser)) {}
  // One entry per focus report, true for gained, in order.
  std::vector<bool> focusReports;

  com::HRESULT GetWindow(std::uintptr_t* window) override {
    *window = window_;
    return com::S_OK;
  }
  com::HRESULT ContextSensitiveHelp(bool) override { return com::E_NOTIMPL; }
  com::HRESULT OnFocusChangeIS(com::IUnknown*, bool gained) override {
    focusReports.push_back(gained);
    return com::S_OK;
  }
  com::HRESULT QueryService(const com::Guid& service, const com::IID& iid, void** out) override {
    *out = nullptr;
    return browser_ ? browser_->QueryService(service, iid, out) : com::E_NOINTERFACE;
  }

 private:
  win::HWND window_;
  com::ComPtr<TPropertyBrowser> browser_;
};

}  // namespace pelmora::testing
