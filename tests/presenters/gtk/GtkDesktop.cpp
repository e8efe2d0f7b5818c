#include "presenters/gtk/GtkDesktop.h"

#include <memory>
#include <thread>

namespace pelmora::test {

namespace {

struct TShared {
  std::unique_ptr<TDesktop> Desktop;
  std::unique_ptr<gtk::TGtkPresenter> Presenter;
  bool Tried = false;
};

TShared& Shared() {
  static TShared shared;
  if (!shared.Tried) {
    shared.Tried = true;
    if (TDesktop::Available()) {
      shared.Desktop = std::make_unique<TDesktop>();
      shared.Presenter = std::make_unique<gtk::TGtkPresenter>();
    }
  }
  return shared;
}

// The presenter closes before the display it uses goes away.
class TDesktopEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    Shared().Presenter.reset();
    Shared().Desktop.reset();
  }
};

[[maybe_unused]] auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new TDesktopEnvironment);

}  // namespace

TDesktop* SharedDesktop() { return Shared().Desktop.get(); }
gtk::TGtkPresenter* SharedPresenter() { return Shared().Presenter.get(); }

void GtkPresenterTest::SetUp() {
  desktop = SharedDesktop();
  presenter = SharedPresenter();
  if (!presenter) GTEST_SKIP() << "Xvfb is not installed";
  scope = std::make_unique<forms::TScopedPresenter>(*presenter);
}

void GtkPresenterTest::TearDown() { scope.reset(); }

void GtkPresenterTest::Settle(std::chrono::milliseconds time) {
  loop.RunUntil([] { return false; }, time);
}

void GtkPresenterTest::WhileModal(std::function<void()> whileShown) {
  loop.SetTimer(std::chrono::milliseconds(700), std::move(whileShown));
}

std::filesystem::path GtkPresenterTest::Shot(forms::TForm& form, const std::string& name,
                                             bool wholeScreen) {
  std::filesystem::path file = std::filesystem::path(PELMORA_BINARY_DIR) / "tests" / "presenters" /
                               "gtk" / "screenshots" / (name + ".png");
  unsigned long xid = presenter->XidOf(form);
  EXPECT_NE(xid, 0u) << form.Name() << " has no window";
  if (xid) desktop->Screenshot(wholeScreen ? 0 : xid, file);
  return file;
}

void GtkPresenterTest::ClickOn(forms::TControl& control, int button) {
  forms::TRect bounds;
  ASSERT_TRUE(presenter->ControlBounds(control, bounds)) << control.Name() << " is not shown";
  desktop->Click(bounds.Left + bounds.Width / 2, bounds.Top + bounds.Height / 2, button);
}

}  // namespace pelmora::test
