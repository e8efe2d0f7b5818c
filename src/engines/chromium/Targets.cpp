/*
 * Opens Chromium pages and attaches to them, and closes them, through the Target domain.
 */
#include "engines/chromium/Targets.h"

namespace pelmora::chromium {

TAttachedTarget OpenPage(TConnection& connection, const std::string& url) {
  TAttachedTarget target;
  target.targetId = connection.Call("Target.createTarget", {{"url", url}})["targetId"];
  // Flatten makes the page's calls and events share this connection, tagged with the returned
  // session id.
  target.sessionId = connection.Call(
      "Target.attachToTarget", {{"targetId", target.targetId}, {"flatten", true}})["sessionId"];
  return target;
}

void ClosePage(TConnection& connection, const std::string& targetId) {
  try {
    connection.Call("Target.closeTarget", {{"targetId", targetId}});
  } catch (const std::exception&) {
    // Gone already.
  }
}

}  // namespace pelmora::chromium
