/*
 * Receives the manager's events and turns them into calls on optional std::function handlers.
 * Connect finds the server's connection point for IID_IPlmServerEvents and advises this object as
 * the sink. It keeps the point and cookie, so Disconnect can unadvise; the destructor and the
 * start of each Connect also run Disconnect. Incoming calls arrive through Invoke, which passes
 * every member number to Dispatch as a method call. GetIDOfName maps the five event names to their
 * numbers.
 */
#include "common/PlmServerEvents.h"

#include <fmt/format.h>

#include "common/PlmServer.h"
#include "platform/com/Exception.h"

namespace pelmora {

namespace {

constexpr const char* kSinkName = "TPelmoraLibIPlmServerEvents";

struct EventName {
  const char16_t* name;
  com::DISPID id;
};
// Names that late-bound callers may look up; each number needs a matching case in Dispatch.
constexpr EventName kEvents[] = {{u"OnQuit", kDispOnQuit},
                                 {u"OnLanguageChange", kDispOnLanguageChange},
                                 {u"OnLogin", kDispOnLogin},
                                 {u"OnLexiconChange", kDispOnLexiconChange},
                                 {u"OnDatabaseChange", kDispOnDatabaseChange}};

// Skips empty handlers, so an event with no handler set is still answered with S_OK.
void Call(const std::function<void()>& handler) {
  if (handler) handler();
}

}  // namespace

TPelmoraLibIPlmServerEvents::~TPelmoraLibIPlmServerEvents() { Disconnect(); }

void TPelmoraLibIPlmServerEvents::Connect(const com::ComPtr<com::IUnknown>& server) {
  // Dropping any earlier connection first means a repeated Connect moves the sink rather than
  // advising it twice.
  Disconnect();
  auto fail = [](const std::string& why) {
    throw com::Exception(fmt::format("Unable to connect {}.\r{}", kSinkName, why));
  };
  auto container = server.query<com::IConnectionPointContainer>();
  if (!container) fail("The server offers no events.");
  com::ComPtr<com::IConnectionPoint> point;
  com::HRESULT hr = container->FindConnectionPoint(IID_IPlmServerEvents, &point);
  if (com::Failed(hr) || !point) fail("The server does not raise the manager's events (" + com::HResultName(hr) + ").");
  std::uint32_t cookie = 0;
  hr = point->Advise(com::ComPtr<com::IUnknown>(static_cast<com::IDispatch*>(this)), &cookie);
  if (com::Failed(hr)) fail("Advise failed (" + com::HResultName(hr) + ").");
  // Stored only after Advise succeeds, so a failed Connect leaves the object disconnected.
  point_ = point;
  cookie_ = cookie;
}

void TPelmoraLibIPlmServerEvents::Disconnect() {
  // exchange clears the point and cookie before unadvising, so a second Disconnect, including the
  // destructor's, does nothing.
  if (auto point = std::exchange(point_, nullptr)) point->Unadvise(std::exchange(cookie_, 0));
}

com::HRESULT TPelmoraLibIPlmServerEvents::Dispatch(com::DISPID id, DispatchKind kind,
                                                   std::span<com::Variant> args) {
  if (kind != DispatchKind::Method) {
    throw com::Exception(fmt::format("{} only supports sinking of method calls!", kSinkName));
  }
  switch (id) {
    case kDispOnQuit: Call(OnQuit); return com::S_OK;
    case kDispOnLanguageChange: Call(OnLanguageChange); return com::S_OK;
    case kDispOnLogin:
      // OnLogin takes its flag from the first argument; with no arguments it receives false.
      if (OnLogin) OnLogin(!args.empty() && args[0].asBool());
      return com::S_OK;
    case kDispOnLexiconChange: Call(OnLexiconChange); return com::S_OK;
    case kDispOnDatabaseChange: Call(OnDatabaseChange); return com::S_OK;
    default: return com::DISP_E_MEMBERNOTFOUND;
  }
}

com::HRESULT TPelmoraLibIPlmServerEvents::GetIDOfName(const std::u16string& name, com::DISPID* id) {
  for (const auto& e : kEvents) {
    if (name == e.name) {
      *id = e.id;
      return com::S_OK;
    }
  }
  return com::DISP_E_UNKNOWNNAME;
}

com::HRESULT TPelmoraLibIPlmServerEvents::Invoke(com::DISPID id, std::span<com::Variant> args, com::Variant*) {
  return Dispatch(id, DispatchKind::Method, args);
}

}  // namespace pelmora
