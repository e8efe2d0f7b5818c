// The agent's connection to the manager: lazy attach through the
// running-object look-up, what is loaded on attach, the agent's own calls
// (each failure drops the connection and counts as no answer) and the
// manager's events.
#include <exception>

#include "bho/PelmoraAgent.h"
#include "common/MemoryStream.h"
#include "common/StreamPrimitives.h"
#include "platform/com/Exception.h"
#include "platform/com/RunningObjects.h"

namespace pelmora {

namespace {

com::ComPtr<IPlmServer> FindRunningManager() {
  com::ComPtr<com::IUnknown> object;
  if (com::Failed(com::GetActiveObject(CLSID_PlmServer, object))) return {};
  return object.query<IPlmServer>();
}

}  // namespace

void TPelmoraAgent::EnsureConnected() {
  if (server_) return;
  try {
    server_ = FindRunningManager();
  } catch (const std::exception&) {
    server_.reset();
  }
  if (!server_) return;
  // Held here: a failed call of the connected callback drops server_.
  com::ComPtr<IPlmServer> server = server_;
  try {
    serverEvents_->Connect(server.query<com::IUnknown>());
    Notify(onConnected_);
    // The callback's call failed and let the manager go: this attach is over.
    if (server_.get() != server.get()) return;
    LoadFromManager(*server);
  } catch (const std::exception&) {
    Disconnect();
  }
}

void TPelmoraAgent::LoadFromManager(IPlmServer& server) {
  std::int32_t packed = 0;
  server.GetSettings(packed);
  settings_ = UnpackSettings(packed);
  std::int32_t viewMode = 0;
  server.GetViewMode(viewMode);
  viewMode_ = static_cast<std::uint8_t>(viewMode & 0xFF);
  ReloadLexicon();
  ReloadCaptions();
}

com::ComPtr<IPlmServer> TPelmoraAgent::GetServer() {
  EnsureConnected();
  return server_;
}

void TPelmoraAgent::Disconnect() {
  serverEvents_->Disconnect();
  server_.reset();
}

bool TPelmoraAgent::CallServer(const std::function<void(IPlmServer&)>& call) {
  if (!server_) return false;
  try {
    call(*server_);
    return true;
  } catch (const std::exception&) {
    Disconnect();
    return false;
  }
}

com::WordBool TPelmoraAgent::Connected() {
  EnsureConnected();
  return com::WordBool::from(IsAttached());
}

com::WordBool TPelmoraAgent::LoggedIn() {
  EnsureConnected();
  com::WordBool loggedIn;
  if (!CallServer([&](IPlmServer& server) { server.IsLoggedIn(loggedIn); }))
    return com::WordBool::from(false);
  return loggedIn;
}

void TPelmoraAgent::RequestLogout() {
  CallServer([](IPlmServer& server) { server.Logout(); });
}

void TPelmoraAgent::LookupProfileValue(bho::TProfileValueRequest& request) {
  auto server = GetServer();
  if (!server) throw com::OleException("The manager is not running", com::MK_E_UNAVAILABLE);
  com::WordBool found, needLogin;
  try {
    server->LookupProfileValue(request.Profile, request.Tag, request.Type, request.Name,
                               request.PageUrl, request.SuggestedField, request.ProfileField, request.ValueKind,
                               request.Value, request.Alternatives, found, needLogin);
  } catch (const std::exception&) {
    Disconnect();
    throw;
  }
  request.Found = static_cast<bool>(found);
  request.NeedLogin = static_cast<bool>(needLogin);
}

// --- lexicon and captions ---------------------------------------------------------

void TPelmoraAgent::ReloadLexicon() {
  lexicon_.Clear();
  com::Variant answer;
  if (!CallServer([&](IPlmServer& server) { server.GetLexicon(answer); })) answer = {};
  if (answer.isEmpty()) return;
  TMemoryStream stream;
  VariantToStream(answer, stream);
  stream.SetPosition(0);
  try {
    if (!lexicon_.LoadFromStream(stream, kLexiconStreamVersion)) lexicon_.Clear();
  } catch (...) {
    lexicon_.Clear();  // no half-loaded lexicon stays behind
    throw;
  }
}

void TPelmoraAgent::ReloadCaptions() {
  translatedCaptions_.Clear();
  TMemoryStream request;
  WriteInt32(request, static_cast<std::int32_t>(captions_.Count()));
  for (const auto& caption : captions_) WriteWideString(request, caption);
  com::Variant question, answer;
  StreamToVariant(request, question);
  if (!CallServer([&](IPlmServer& server) { server.TranslateCaptions(question, answer); }))
    answer = {};
  if (answer.isEmptyOrNull()) return;
  TMemoryStream reply;
  VariantToStream(answer, reply);
  reply.SetPosition(0);
  std::int32_t count = 0;
  if (!ReadInt32(reply, count) || count != static_cast<std::int32_t>(captions_.Count())) return;
  for (std::int32_t i = 0; i < count; ++i) {
    std::u16string caption;
    if (!ReadWideString(reply, caption)) {
      translatedCaptions_.Clear();
      return;
    }
    translatedCaptions_.Add(caption);
  }
}

// --- the manager's events ---------------------------------------------------------

void TPelmoraAgent::ServerQuit() {
  try {
    Notify(onServerQuit_);
  } catch (const std::exception&) {
    // the window goes on without its manager whatever the helper met
  }
  Disconnect();
}

void TPelmoraAgent::ServerLogin(bool loggedIn) {
  try {
    Notify(loggedIn ? onLoggedIn_ : onLoggedOut_);
  } catch (const std::exception&) {
  }
}

void TPelmoraAgent::LexiconChanged() {
  try {
    ReloadLexicon();
  } catch (const std::exception&) {
    // a lexicon the manager cannot give whole leaves the lexicon empty
  }
}

}  // namespace pelmora
