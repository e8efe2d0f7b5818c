#include "host/SessionWindow.h"

#include "platform/dom/Events.h"
#include "platform/dom/WindowState.h"

namespace pelmora::host {

TSessionWindow::TSessionWindow(int number, IWindowFactory& factory, const THelperClasses& helpers,
                               const MakePresenter& makePresenter, OpenWindow openWindow,
                               Closed closed)
    : number_(number), openWindow_(std::move(openWindow)) {
  thread_.Invoke([&] {
    presenter_ = makePresenter(number);
    forms::SetThreadPresenter(presenter_.get());
    window_ = factory.CreateWindow(thread_.Loop());
    window_->WatchClosed(std::move(closed));
    auto browser = window_->Browser();
    browserEvents_ = dom::MakeEventSink(dom::DIID_DWebBrowserEvents2);
    browserEvents_->Route(dom::DISPID_NEWWINDOW2,
                          [this](std::span<com::Variant> args) { return NewWindow(args); });
    // Tabs come in front and go behind only in a browser window on a desktop.
    if (window_->DesktopPlace())
      browserEvents_->Route(dom::DISPID_WINDOWSTATECHANGED, [this](std::span<com::Variant> args) {
        return WindowStateChanged(args);
      });
    browserEvents_->Connect(browser.query<com::IUnknown>());
    helpers_ = helpers.CreateHelpers();
    for (auto& helper : helpers_) helper->SetSite(browser.query<com::IUnknown>().get());
    for (auto& toolbar : helpers.CreateToolbars())
      bands_.push_back(std::make_unique<TSessionBand>(toolbar, browser, thread_.Loop()));
  });
}

TSessionWindow::~TSessionWindow() {
  // The window's dialogs close with it, and first: a helper waiting in one
  // goes on (as after Cancel) and returns before its window is torn down.
  thread_.Invoke([&] { presenter_->EndModalRuns(); });
  thread_.Invoke([&] {
    bands_.clear();
    for (auto& helper : helpers_) helper->SetSite(nullptr);
    helpers_.clear();
    browserEvents_->Disconnect();
    browserEvents_.reset();
    window_.reset();
    // What the helpers and pages left behind runs out before the loop ends.
    thread_.Loop().RunUntilIdle();
    forms::SetThreadPresenter(nullptr);
    presenter_.reset();
  });
}

com::Variant TSessionWindow::WindowStateChanged(std::span<com::Variant> args) {
  // WindowStateChanged: flags, which of them are valid. All tabs of a
  // browser window share its toolbar area, which shows the bands of the
  // tab in front only, as a tabbed browser does.
  if (args.size() < 2 || args[0].type() != com::VarType::Int32 ||
      args[1].type() != com::VarType::Int32 ||
      !(args[1].asInt32() & dom::OLECMDIDF_WINDOWSTATE_USERVISIBLE))
    return {};
  bool shown = (args[0].asInt32() & dom::OLECMDIDF_WINDOWSTATE_USERVISIBLE) != 0;
  if (shown == shown_) return {};
  shown_ = shown;
  for (auto& band : bands_) band->Show(shown);
  if (shownChanged_) shownChanged_(shown);
  return {};
}

com::Variant TSessionWindow::NewWindow(std::span<com::Variant> args) {
  // NewWindow2: browser (by reference), cancel (by reference), URL. The new
  // window lives on a thread of its own, so this window's browser does not
  // navigate it; the session opens it and loads the address there.
  if (args.size() < 3 || (args[1].type() == com::VarType::Bool && args[1].asBool())) return {};
  args[1] = com::Variant(true);
  if (openWindow_) openWindow_(args[2].toWideString());
  return {};
}

}  // namespace pelmora::host
