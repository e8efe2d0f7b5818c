#pragma once
// The agent's sink for the manager's five events. It connects to the
// manager's connection point for the events interface and calls the handler
// set for each event; an unset handler is skipped.
#include <cstdint>
#include <functional>

#include "platform/com/ConnectionPoints.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Object.h"

namespace pelmora {

// How a dispatch member is reached; the sink takes only method calls.
enum class DispatchKind { Method, PropertyGet, PropertyPut, PropertyPutRef };

class TPelmoraLibIPlmServerEvents : public com::Object<com::IDispatch> {
 public:
  std::function<void()> OnQuit;
  std::function<void()> OnLanguageChange;
  std::function<void(bool loggedIn)> OnLogin;
  std::function<void()> OnLexiconChange;
  std::function<void()> OnDatabaseChange;

  // Advises the sink on `server`'s events; a connection held before is
  // dropped first. Raises "Unable to connect ..." when the server offers no such events.
  void Connect(const com::ComPtr<com::IUnknown>& server);
  // Unadvises; errors are ignored (the server may be gone).
  void Disconnect();
  bool Connected() const { return static_cast<bool>(point_); }

  // Calls the handler of event `id`. Raises for any kind but a method call;
  // DISP_E_MEMBERNOTFOUND for a member that is not one of the five events.
  com::HRESULT Dispatch(com::DISPID id, DispatchKind kind, std::span<com::Variant> args);

  com::HRESULT GetIDOfName(const std::u16string& name, com::DISPID* id) override;
  com::HRESULT Invoke(com::DISPID id, std::span<com::Variant> args, com::Variant* result) override;

 protected:
  ~TPelmoraLibIPlmServerEvents() override;

 private:
  com::ComPtr<com::IConnectionPoint> point_;
  std::uint32_t cookie_ = 0;
};

}  // namespace pelmora
