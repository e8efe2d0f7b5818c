#pragma once
// A document's world on Firefox: the sandbox "pelmora" of the document,
// where a preload script installs our page script before the page's own
// scripts run and hands it a channel for page events (script.message).
// Batches travel as one JSON text each way and are called by realm, so a
// call never reaches a later document of the frame.
#include <string>

#include "engines/firefox/Bidi.h"
#include "engines/remote/PageWorld.h"

namespace pelmora::firefox {

class TBrowser;

// The preload script's function; its one argument is the channel.
std::string PreloadFunction();
// A function that sets our page script up in the current document's
// sandbox when it is not there yet (a document that began before the
// preload script, or replaced its frame's first document in place), and
// answers the window's name.
std::string AdoptFunction();

class TSandbox final : public remote::IPageWorld {
 public:
  // `realm` is the sandbox's realm, or empty for a document that began
  // before the preload script was there (installed on first use).
  TSandbox(TBrowser& frame, std::string realm) : frame_(frame), realm_(std::move(realm)) {}

  Json Run(const Json& batch) override;
  // The id is the realm's.
  void Destroyed(const std::string& id) override;

 private:
  // script.callFunction of `function` on the text in our sandbox.
  Json Call(const std::string& function, const std::string& text);

  TBrowser& frame_;
  std::string realm_;
  bool lost_ = false;
};

}  // namespace pelmora::firefox
