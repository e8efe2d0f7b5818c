#include "engines/chromium/IsolatedWorld.h"

#include "engines/chromium/Browser.h"
#include "engines/remote/PageScript.h"
#include "platform/dom/DomError.h"

namespace pelmora::chromium {

void TIsolatedWorld::Destroyed(const std::string& id) {
  if (context_ && id == std::to_string(context_)) lost_ = true;
}

std::int64_t TIsolatedWorld::Context() {
  if (lost_) dom::ThrowDomError(dom::kElementGone, "the page is gone");
  if (context_) return context_;
  // The world of the frame's current page; our script runs there at the
  // document's start, and again here for a page that began before it was
  // registered (running it twice does nothing).
  Json world = frame_.Call("Page.createIsolatedWorld",
                           {{"frameId", frame_.FrameId()}, {"worldName", remote::kWorldName}});
  std::int64_t context = world.value("executionContextId", std::int64_t{0});
  frame_.Call("Runtime.evaluate", {{"expression", remote::PageScript()}, {"contextId", context}});
  context_ = context;
  return context_;
}

Json TIsolatedWorld::Run(const Json& batch) {
  Json reply;
  try {
    reply = frame_.Call("Runtime.callFunctionOn",
                        {{"functionDeclaration", remote::RunBatchFunction()},
                         {"executionContextId", Context()},
                         {"arguments", Json::array({Json{{"value", batch}}})},
                         {"returnByValue", true}});
  } catch (const TProtocolError& error) {
    // The context went with its page.
    dom::ThrowDomError(dom::kElementGone, error.what());
  }
  if (auto details = reply.find("exceptionDetails"); details != reply.end())
    return Json{{"error", details->value("text", std::string("error"))}};
  return reply["result"].value("value", Json());
}

}  // namespace pelmora::chromium
