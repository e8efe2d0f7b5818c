/*
 * Asks for a master password on the GTK thread. AskPassword builds the window there through the
 * presenter, waits on a future until the window answers, then destroys it there again. Inside the
 * window, OK runs Accept, which refuses an empty password or two that differ, clears the entries
 * and shows why; Cancel and the close box answer nothing. Answer gives the callback one result and
 * hides the window.
 */
#include "presenters/gtk/PasswordWindow.h"

#include <gtkmm.h>

#include <future>
#include <memory>

#include "presenters/gtk/GtkPresenter.h"

namespace pelmora::gtk {

namespace {

// The window on the GTK thread; `answer` is called once.
class TPasswordWindow {
 public:
  TPasswordWindow(const TPasswordQuestion& question,
                  std::function<void(std::optional<std::string>)> answer)
      : answer_(std::move(answer)) {
    window_.set_title(question.Title);
    window_.set_resizable(false);
    auto* body = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 10);
    body->set_margin(16);
    auto* text = Gtk::make_managed<Gtk::Label>(question.Text);
    text->set_wrap(true);
    text->set_max_width_chars(50);
    text->set_xalign(0);
    body->append(*text);
    // The second entry exists only for Twice; Accept tells the cases apart by whether second_ is
    // set.
    AddEntry(*body, first_, question.Twice ? "_New master password:" : "_Master password:");
    if (question.Twice) {
      second_ = std::make_unique<Gtk::PasswordEntry>();
      AddEntry(*body, *second_, "_Repeat it:");
    }
    problem_.set_xalign(0);
    problem_.set_visible(false);
    body->append(problem_);
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    buttons->set_halign(Gtk::Align::END);
    auto* cancel = Gtk::make_managed<Gtk::Button>("_Cancel", true);
    auto* ok = Gtk::make_managed<Gtk::Button>("_OK", true);
    cancel->signal_clicked().connect([this] { Answer(std::nullopt); });
    ok->signal_clicked().connect([this] { Accept(); });
    buttons->append(*cancel);
    buttons->append(*ok);
    body->append(*buttons);
    window_.set_child(*body);
    window_.set_default_widget(*ok);
    // Returning true keeps GTK from closing the window, so the object stays whole until
    // AskPassword resets it.
    window_.signal_close_request().connect(
        [this] {
          Answer(std::nullopt);
          return true;
        },
        false);
    window_.present();
    first_.grab_focus();
  }
  ~TPasswordWindow() { window_.hide(); }

 private:
  void AddEntry(Gtk::Box& body, Gtk::PasswordEntry& entry, const char* label) {
    auto* caption = Gtk::make_managed<Gtk::Label>(label, true);
    caption->set_xalign(0);
    caption->set_mnemonic_widget(entry);
    entry.set_show_peek_icon(true);
    // Enter in either entry activates the default OK button, so it runs Accept.
    entry.property_activates_default() = true;
    body.append(*caption);
    body.append(entry);
  }

  void Accept() {
    std::string password = first_.get_text();
    // E.g. OK with an empty first entry shows the hint, clears both entries and waits for another
    // try; nothing is answered yet.
    if (password.empty()) return Refuse("Type a password first.");
    if (second_ && std::string(second_->get_text()) != password)
      return Refuse("The two passwords differ: type them again.");
    Answer(std::move(password));
  }

  void Refuse(const char* why) {
    problem_.set_text(why);
    problem_.set_visible(true);
    first_.set_text("");
    if (second_) second_->set_text("");
    first_.grab_focus();
  }

  void Answer(std::optional<std::string> password) {
    if (!answer_) return;
    auto answer = std::move(answer_);
    answer_ = nullptr;
    window_.hide();
    answer(std::move(password));
  }

  Gtk::Window window_;
  Gtk::PasswordEntry first_;
  std::unique_ptr<Gtk::PasswordEntry> second_;
  Gtk::Label problem_;
  std::function<void(std::optional<std::string>)> answer_;
};

}  // namespace

std::optional<std::string> AskPassword(TGtkPresenter& presenter,
                                       const TPasswordQuestion& question) {
  std::promise<std::optional<std::string>> typed;
  auto answer = typed.get_future();
  std::unique_ptr<TPasswordWindow> window;
  presenter.OnGtkThread([&] {
    window = std::make_unique<TPasswordWindow>(
        question, [&typed](std::optional<std::string> password) {
          typed.set_value(std::move(password));
        });
  });
  // Blocks the calling thread until OK with an accepted password, Cancel or the close box.
  auto password = answer.get();
  presenter.OnGtkThread([&] { window.reset(); });
  return password;
}

}  // namespace pelmora::gtk
