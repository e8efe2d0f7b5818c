/*
 * Turns a native function into an IDispatch handler whose only member is the default one, and
 * calls a handler property's value, reading its answer as whether the default action goes ahead.
 */
#include "platform/dom/EventHandler.h"

namespace pelmora::dom {

namespace {

class TNativeHandler : public com::Object<com::IDispatch> {
 public:
  explicit TNativeHandler(NativeHandler handler) : handler_(std::move(handler)) {}

  com::HRESULT GetIDOfName(const std::u16string&, com::DISPID* id) override {
    if (id) *id = com::DISPID_UNKNOWN;
    return com::DISP_E_UNKNOWNNAME;
  }
  com::HRESULT Invoke(com::DISPID id, std::span<com::Variant>, com::Variant* result) override {
    if (id != com::DISPID_VALUE) return com::DISP_E_MEMBERNOTFOUND;
    try {
      bool answer = handler_();
      if (result) *result = com::Variant(answer);
      return com::S_OK;
    } catch (...) {
      // A throwing handler becomes DISP_E_EXCEPTION, which CallEventHandler treats as not
      // cancelled.
      return com::DISP_E_EXCEPTION;
    }
  }

 private:
  NativeHandler handler_;
};

}  // namespace

com::ComPtr<com::IDispatch> MakeEventHandler(NativeHandler handler) {
  return com::MakeObject<TNativeHandler>(std::move(handler));
}

bool CallEventHandler(const com::Variant& handler) {
  if (handler.type() != com::VarType::Unknown) return true;
  auto dispatch = handler.asUnknown().query<com::IDispatch>();
  if (!dispatch) return true;
  com::Variant answer;
  if (com::Failed(dispatch->Invoke(com::DISPID_VALUE, {}, &answer))) return true;
  // Only a Bool false cancels; a missing, non-Bool or true answer lets the default action proceed.
  return !(answer.type() == com::VarType::Bool && !answer.asBool());
}

}  // namespace pelmora::dom
