#pragma once
// A message box window: icon, text and the requested buttons. Pressing a
// button or the close box hands the answer to `answer` once. GTK thread.
#include <gtkmm.h>

#include <functional>

#include "platform/forms/Presenter.h"

namespace pelmora::gtk {

class TMessageWindow {
 public:
  TMessageWindow(const forms::TMessageBoxRequest& request,
                 std::function<void(forms::TModalResult)> answer);
  ~TMessageWindow();
  TMessageWindow(const TMessageWindow&) = delete;
  TMessageWindow& operator=(const TMessageWindow&) = delete;

 private:
  void Answer(forms::TModalResult result);

  Gtk::Window window_;
  std::function<void(forms::TModalResult)> answer_;
};

}  // namespace pelmora::gtk
