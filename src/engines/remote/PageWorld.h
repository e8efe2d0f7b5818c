#pragma once
// Where a document's batches of operations run: our page script's world in
// the document (Chromium's isolated world, Firefox's sandbox), made by the
// engine on first use. The page's own scripts cannot see it.
#include <string>

#include "engines/remote/Json.h"

namespace pelmora::remote {

class IPageWorld {
 public:
  virtual ~IPageWorld() = default;
  // Calls the batch function (PageScript.h) on the batch; answers what it
  // returned, or {"error": text} when the call threw in the page. Throws
  // the dom error of the convention when the world cannot be reached
  // (kElementGone once its page went).
  virtual Json Run(const Json& batch) = 0;
  // The engine heard that the world (context, realm) of that id went.
  virtual void Destroyed(const std::string& id) = 0;
};

}  // namespace pelmora::remote
