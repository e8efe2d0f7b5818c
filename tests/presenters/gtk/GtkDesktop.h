#pragma once
// One desktop and one GTK presenter for the whole test program (GTK opens
// its display once per process), plus the window thread of each test.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/win/MessageLoop.h"
#include "presenters/gtk/Desktop.h"
#include "presenters/gtk/GtkPresenter.h"

namespace pelmora::test {

// The running desktop and presenter, started on first use; null when
// there is no Xvfb.
TDesktop* SharedDesktop();
gtk::TGtkPresenter* SharedPresenter();

// An object of the accessibility tree, as a screen reader reads it.
struct TAccessible {
  std::string Role;
  std::string Name;
  bool operator==(const TAccessible&) const = default;
};
void PrintTo(const TAccessible& node, std::ostream* out);

class GtkPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Lets GTK draw and the acts it posted run on this window thread.
  void Settle(std::chrono::milliseconds time = std::chrono::milliseconds(600));
  // Runs `whileShown` on this thread once the modal form is on screen; the
  // form's modal run goes on until `whileShown` (or the user) ends it.
  void WhileModal(std::function<void()> whileShown);
  // Saves the form's window into the build tree's screenshot folder; the
  // whole screen where popups (menus) stand outside the window.
  std::filesystem::path Shot(forms::TForm& form, const std::string& name, bool wholeScreen = false);
  // Clicks the middle of the control's widget with the mouse.
  void ClickOn(forms::TControl& control, int button = 1);
  std::string Tree(forms::TForm& form) { return presenter->Describe(form); }
  // Sets the desktop's text scale (1: the default resolution of 96 dots
  // per inch), as a larger-text setting does; forms shown from then on
  // get it.
  void SetTextScale(double scale);
  // The accessible objects of this program's window of that title, read
  // by another process over the accessibility bus; empty when the window
  // does not show up there.
  std::vector<TAccessible> AccessibleTree(const std::string& window);
  // Runs the loop until `done` holds, looking again at least every tenth of
  // a second: what the window manager does posts no task to this loop.
  bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout);

  win::TMessageLoop loop;
  TDesktop* desktop = nullptr;
  gtk::TGtkPresenter* presenter = nullptr;
  std::unique_ptr<forms::TScopedPresenter> scope;
};

}  // namespace pelmora::test
