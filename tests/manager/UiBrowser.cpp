/*
 * Drives one headless Chromium page through DevTools protocol calls sent on that page's session.
 * The constructor launches the browser, opens a page and enables its Page domain, and the
 * destructor closes the page. Eval underlies every query. Actions that load a document go through
 * AndWait, which marks the current document with window.pelmoraOldPage so that WaitForNewPage can
 * poll until a document without the mark has finished loading. Keys are sent as dispatched key
 * events and text as inserted text, so both land at the focused element.
 */
#include "UiBrowser.h"

#include <sodium.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace pelmora::testing {

namespace {

using nlohmann::json;

// Decodes standard padded base64. The buffer is sized to the input because decoded bytes never
// outnumber the characters, then cut to the decoded length: 8 characters give at most 6 bytes.
std::string FromBase64(const std::string& text) {
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    throw std::runtime_error("a screenshot that is not base64");
  }
  bytes.resize(length);
  return bytes;
}

}  // namespace

TUiBrowser::TUiBrowser() : chromium_(chromium::TChromium::Launch()) {
  page_ = chromium::OpenPage(chromium_->Connection());
  chromium_->Connection().Call("Page.enable", {}, page_.sessionId);
}

TUiBrowser::~TUiBrowser() { chromium::ClosePage(chromium_->Connection(), page_.targetId); }

json TUiBrowser::Eval(const std::string& expression) {
  auto answer = chromium_->Connection().Call(
      "Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}}, page_.sessionId);
  // A script that throws comes back with exceptionDetails. Raising runtime_error lets
  // WaitForNewPage treat it as "not yet".
  if (answer.contains("exceptionDetails"))
    throw std::runtime_error("the script failed: " + expression);
  return answer["result"].value("value", json());
}

void TUiBrowser::WaitForNewPage() {
  for (int i = 0; i < 1000; ++i) {
    try {
      // Only JSON true counts. The old document still carries the mark, so this holds only once a
      // new document has replaced it and reached complete.
      if (Eval("window.pelmoraOldPage !== true && document.readyState === 'complete'") == true)
        return;
    } catch (const std::runtime_error&) {
      // the old document went away in the middle of the question
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw std::runtime_error("the page did not load");
}

void TUiBrowser::Go(const std::string& url) {
  AndWait([&] { chromium_->Connection().Call("Page.navigate", {{"url", url}}, page_.sessionId); });
}

void TUiBrowser::Press(const std::string& key) {
  json down = {{"type", "keyDown"}, {"key", key}, {"code", key}};
  // Enter carries key code 13 and a carriage return as text, and Tab carries key code 9. Any other
  // key is sent with key and code alone.
  if (key == "Enter") down.update({{"windowsVirtualKeyCode", 13}, {"text", "\r"}});
  if (key == "Tab") down["windowsVirtualKeyCode"] = 9;
  auto& cdp = chromium_->Connection();
  cdp.Call("Input.dispatchKeyEvent", down, page_.sessionId);
  json up = down;
  up["type"] = "keyUp";
  up.erase("text");
  cdp.Call("Input.dispatchKeyEvent", up, page_.sessionId);
}

void TUiBrowser::TabTo(const std::string& predicate) {
  // The arrow function binds e to the focused element and answers false while focus rests on
  // nothing or on the body, so the predicate never sees either.
  std::string test =
      "(() => { const e = document.activeElement; return !!e && e !== document.body && (" +
      predicate + "); })()";
  for (int i = 0; i < 400; ++i) {
    if (Eval(test) == true) return;
    Press("Tab");
  }
  throw std::runtime_error("no element can be reached with Tab where " + predicate);
}

void TUiBrowser::Type(const std::string& text) {
  chromium_->Connection().Call("Input.insertText", {{"text", text}}, page_.sessionId);
}

std::string TUiBrowser::Screenshot(const std::string& directory, const std::string& name,
                                   int width) {
  auto& cdp = chromium_->Connection();
  json metrics = {{"width", width}, {"height", 800}, {"deviceScaleFactor", 1}, {"mobile", false}};
  cdp.Call("Emulation.setDeviceMetricsOverride", metrics, page_.sessionId);
  // The first override at the target width lets the page lay out before its height is measured.
  // The viewport then grows to the whole page, never below 800: a page 2300 pixels tall at 1024
  // gives 1024 by 2300, and one 500 tall gives 1024 by 800.
  metrics["height"] = std::max(800, Eval("document.documentElement.scrollHeight").get<int>());
  cdp.Call("Emulation.setDeviceMetricsOverride", metrics, page_.sessionId);
  auto shot = cdp.Call("Page.captureScreenshot", {{"format", "png"}}, page_.sessionId);
  std::filesystem::create_directories(directory);
  std::string path = directory + "/" + name + "-" + std::to_string(width) + ".png";
  std::ofstream(path, std::ios::binary) << FromBase64(shot["data"].get<std::string>());
  cdp.Call("Emulation.clearDeviceMetricsOverride", {}, page_.sessionId);
  return path;
}

void TUiBrowser::DownloadTo(const std::string& directory) {
  // Sent without a session, so it sets the browser's download behaviour rather than the page's.
  chromium_->Connection().Call("Browser.setDownloadBehavior",
                               {{"behavior", "allow"}, {"downloadPath", directory}});
}

json TUiBrowser::Cookies() {
  return chromium_->Connection().Call("Network.getCookies", {}, page_.sessionId)["cookies"];
}

}  // namespace pelmora::testing
