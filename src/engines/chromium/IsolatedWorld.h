#pragma once
// A document's world on Chromium: an isolated world of the document's frame
// ("pelmora"), where our page script runs at every document's start and
// batches are called by execution context. Page events come back through
// a binding of that world (Runtime.addBinding), which the page cannot see.
#include <cstdint>

#include "engines/remote/PageWorld.h"

namespace pelmora::chromium {

class TBrowser;

class TIsolatedWorld final : public remote::IPageWorld {
 public:
  explicit TIsolatedWorld(TBrowser& frame) : frame_(frame) {}

  remote::Json Run(const remote::Json& batch) override;
  // The id is the execution context's number.
  void Destroyed(const std::string& id) override;

 private:
  std::int64_t Context();

  TBrowser& frame_;
  std::int64_t context_ = 0;
  bool lost_ = false;
};

}  // namespace pelmora::chromium
