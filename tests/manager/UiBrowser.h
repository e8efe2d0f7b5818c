#pragma once
// A headless Chromium on one page, driven the way a user with a keyboard
// would: Tab to an element, type, press Enter. Answers come from the page's
// document through Runtime.evaluate.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engines/chromium/Chromium.h"
#include "engines/chromium/Targets.h"

namespace pelmora::testing {

class TUiBrowser {
 public:
  TUiBrowser();
  ~TUiBrowser();

  nlohmann::json Eval(const std::string& expression);
  // Runs an action that loads a new document and waits until it has loaded.
  template <class Action>
  void AndWait(Action action) {
    Eval("window.pelmoraOldPage = true");
    action();
    WaitForNewPage();
  }
  void Go(const std::string& url);
  // Presses Tab until the predicate (a script expression over `e`, the
  // focused element) holds; fails after a page's worth of presses.
  void TabTo(const std::string& predicate);
  void Press(const std::string& key);  // "Tab" or "Enter"
  void Type(const std::string& text);
  std::string Html() { return Eval("document.documentElement.outerHTML").get<std::string>(); }
  std::string Text() { return Eval("document.body.innerText").get<std::string>(); }
  // Saves the whole page as PNG at that width; answers the file's path.
  std::string Screenshot(const std::string& directory, const std::string& name, int width);
  // Lets downloads of the page land in the directory.
  void DownloadTo(const std::string& directory);
  // The cookies the browser keeps for the page.
  nlohmann::json Cookies();

 private:
  void WaitForNewPage();

  std::shared_ptr<chromium::TChromium> chromium_;
  chromium::TAttachedTarget page_;
};

}  // namespace pelmora::testing
