/*
 * Keeps one desktop and one GTK presenter for the whole program, created on the first request and
 * released after the last test, presenter first. Each GtkPresenterTest takes both in SetUp, skips
 * when there is no presenter, and installs a scoped presenter that TearDown drops. The helpers run
 * the fixture's loop, send commands through the desktop and query the presenter.
 */
#include "presenters/gtk/GtkDesktop.h"

#include <gtk/gtk.h>

#include <unistd.h>

#include <memory>
#include <sstream>
#include <thread>

namespace pelmora::test {

namespace {

// Tried makes startup run once: when no desktop is available, both pointers stay null and later
// calls do not retry.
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

// gtest owns the environment and calls its TearDown after the last test; the pointer itself is
// never read.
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

void PrintTo(const TAccessible& node, std::ostream* out) {
  *out << node.Role << " \"" << node.Name << "\"";
}

std::vector<TAccessible> GtkPresenterTest::AccessibleTree(const std::string& window) {
  std::vector<TAccessible> nodes;
  // GTK puts a newly shown window on the bus a little later.
  for (int attempt = 0; attempt < 20 && nodes.empty(); ++attempt) {
    // There are up to 20 tries of 250 ms each, about 5 s in all, stopping at the first try that
    // yields a node.
    Settle(std::chrono::milliseconds(250));
    std::istringstream lines(desktop->Output("/usr/bin/python3 " PELMORA_TEST_DATA
                                             "/desktop/accessible_tree.py " +
                                             std::to_string(getpid()) + " '" + window + "'"));
    // Each line holds depth, role and name split by tabs; the depth is dropped and the name takes
    // the rest of the line.
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::string depth, role, name;
      std::getline(fields, depth, '\t');
      std::getline(fields, role, '\t');
      std::getline(fields, name);
      nodes.push_back({role, name});
    }
  }
  return nodes;
}

void GtkPresenterTest::SetTextScale(double scale) {
  // Runs on the GTK thread; a scale of 1.5 sets 96 × 1024 × 1.5 = 147456.
  presenter->OnGtkThread([scale] {
    // In 1024ths of a dot per inch.
    g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", static_cast<int>(96 * 1024 * scale),
                 nullptr);
  });
}

void GtkPresenterTest::Settle(std::chrono::milliseconds time) {
  loop.RunUntil([] { return false; }, time);
}

void GtkPresenterTest::WhileModal(std::function<void()> whileShown) {
  // The timer fires 700 ms later, during the modal run that the caller starts right after this
  // call.
  loop.SetTimer(std::chrono::milliseconds(700), std::move(whileShown));
}

std::filesystem::path GtkPresenterTest::Shot(forms::TForm& form, const std::string& name,
                                             bool wholeScreen) {
  std::filesystem::path file = std::filesystem::path(PELMORA_BINARY_DIR) / "tests" / "presenters" /
                               "gtk" / "screenshots" / (name + ".png");
  unsigned long xid = presenter->XidOf(form);
  // With no window, the failure is recorded and no shot is taken, but the path is still returned.
  EXPECT_NE(xid, 0u) << form.Name() << " has no window";
  if (xid) desktop->Screenshot(wholeScreen ? 0 : xid, file);
  return file;
}

void GtkPresenterTest::ClickOn(forms::TControl& control, int button) {
  forms::TRect bounds;
  // Bounds of 20,20,120,34 give a click at 80,37.
  ASSERT_TRUE(presenter->ControlBounds(control, bounds)) << control.Name() << " is not shown";
  desktop->Click(bounds.Left + bounds.Width / 2, bounds.Top + bounds.Height / 2, button);
}

bool GtkPresenterTest::Eventually(const std::function<bool()>& done,
                                  std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  // Returns true as soon as `done` holds; the timeout is checked only after each failed 100 ms
  // slice.
  while (!loop.RunUntil(done, std::chrono::milliseconds(100)))
    if (std::chrono::steady_clock::now() >= end) return false;
  return true;
}

}  // namespace pelmora::test
