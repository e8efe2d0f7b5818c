#pragma once
// A browser of a Firefox tab: the tab's top-level browsing context (with a
// window handle) or a frame's context inside it, same-origin or not (BiDi
// reaches every context of the tree the same way). It knows the realm of
// our sandbox in its current document.
#include <string>

#include "engines/firefox/Bidi.h"
#include "engines/remote/Frame.h"

namespace pelmora::firefox {

using com::ComPtr;
using com::Variant;
using remote::PostBody;
using remote::TDocument;

class TTab;

class TBrowser final : public remote::TFrame {
 public:
  TBrowser(TTab* tab, TBrowser* parent, std::string context);

  TTab* Tab() const { return tab_; }
  TBrowser* Parent() const { return static_cast<TBrowser*>(ParentFrame()); }
  TBrowser* Top() { return static_cast<TBrowser*>(TopFrame()); }
  std::vector<TBrowser*> Frames() const { return ChildFramesAs<TBrowser>(); }
  const std::string& Context() const { return context_; }
  // The realm of our sandbox in the current document ("" before one came).
  const std::string& Realm() const { return realm_; }
  // The frame shows a new document, whose sandbox is that realm.
  void ShowRealm(const std::string& realm, const std::u16string& url, const std::u16string& name);
  // The body of the form the page submitted last, as our sandbox read it
  // (BiDi tells a request body's size, not its bytes).
  PostBody submittedBody;
  // Where the current document asked to be refreshed to, as our sandbox saw
  // it ("" when it did not), and the intercept that holds the answer to
  // that refresh until it is known to have a page.
  std::string refreshTo;
  std::string refreshIntercept;
  // Firefox refused that refresh as the document was read; the sinks hear
  // of it once the document has loaded, when the refresh would be made.
  bool refreshRefused = false;

 protected:
  std::string EngineGone() const override;
  std::unique_ptr<remote::IPageWorld> MakeWorld() override;
  void NavigateFrame(const std::u16string& url, std::int32_t flags, const std::u16string& target,
                     PostBody body, const std::u16string& headers) override;
  void StopLoading() override;

 private:
  TTab* tab_;
  std::string context_;
  std::string realm_;
};

}  // namespace pelmora::firefox
