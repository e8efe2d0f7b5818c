/*
 * Runs batches of page-script work in the "pelmora" sandbox through script.callFunction. Run
 * refuses a lost sandbox and checks that the frame is live. When no realm is known, it first
 * adopts the document with AdoptFunction and keeps the realm that answered. It then sends the
 * batch as one JSON string through kRunBatch and parses the string it gets back. A destroyed realm
 * or a protocol error marks the sandbox lost for good.
 */
#include "engines/firefox/Sandbox.h"

#include "engines/firefox/Browser.h"
#include "engines/firefox/Tab.h"
#include "engines/remote/PageScript.h"
#include "platform/dom/DomError.h"

namespace pelmora::firefox {

namespace {

// The batch goes as text and comes back stringified, so each direction carries one string value.
constexpr std::string_view kRunBatch =
    "function(text) { return JSON.stringify(globalThis.__pelmora.run(JSON.parse(text))); }";

}  // namespace

std::string AdoptFunction() {
  return "function() {\n" + std::string(remote::PageScript()) + "\nreturn window.name;\n}";
}

std::string PreloadFunction() {
  // Binds the event binding to the channel's send, so page events leave as script.message, then
  // installs the page script.
  return "(send) => {\nglobalThis." + std::string(remote::kEventBinding) +
         " = (text) => send(text);\n" + std::string(remote::PageScript()) + "\n}";
}

void TSandbox::Destroyed(const std::string& id) {
  // Only the kept realm counts; with no realm kept, nothing matches.
  if (!realm_.empty() && id == realm_) lost_ = true;
}

Json TSandbox::Call(const std::string& function, const std::string& text) {
  // Without a realm the sandbox is reached by context and name; with one, by realm, so the call
  // cannot reach a later document.
  Json target = realm_.empty()
                    ? Json{{"context", frame_.Context()}, {"sandbox", remote::kWorldName}}
                    : Json{{"realm", realm_}};
  // Empty text means no arguments, as AdoptFunction takes none.
  Json arguments = text.empty() ? Json::array() : Json::array({StringValue(text)});
  try {
    return frame_.Tab()->Call("script.callFunction", {{"functionDeclaration", function},
                                                      {"awaitPromise", false},
                                                      {"target", target},
                                                      {"arguments", arguments},
                                                      {"resultOwnership", "none"}});
  } catch (const TProtocolError& error) {
    // The realm or the frame went with its page.
    lost_ = true;
    dom::ThrowDomError(dom::kElementGone, error.what());
  }
}

Json TSandbox::Run(const Json& batch) {
  if (lost_) dom::ThrowDomError(dom::kElementGone, "the page is gone");
  frame_.CheckLive();
  if (realm_.empty()) {
    // A page that began before our preload script: install it (a second
    // run does nothing) and keep to the realm it ran in.
    Json installed = Call(AdoptFunction(), {});
    // If the reply names no realm, realm_ stays empty and the next Run adopts again.
    realm_ = installed.value("realm", std::string());
  }
  // The replace handler turns invalid UTF-8 into U+FFFD instead of throwing.
  Json reply = Call(std::string(kRunBatch), batch.dump(-1, ' ', false, Json::error_handler_t::replace));
  if (reply.value("type", std::string()) == "exception")
    return Json{{"error", reply["exceptionDetails"].value("text", std::string("error"))}};
  const Json& result = reply["result"];
  // A result that is not a string gives a null value.
  if (result.value("type", std::string()) != "string") return Json();
  // Parsing without exceptions gives a discarded value for malformed text instead of throwing.
  return Json::parse(result.value("value", std::string()), nullptr, false);
}

}  // namespace pelmora::firefox
