/*
 * Keeps GTK on one thread of its own. The constructor starts the thread and waits for
 * gtk_init_check's answer. Post queues each task as a one-shot idle source. Invoke posts a task
 * and blocks until it has run, rethrowing its error. The destructor posts the quit, so tasks
 * queued earlier still run.
 */
#include "presenters/gtk/GtkThread.h"

#include <gtkmm.h>
#include <gtkmm/init.h>

#include <exception>
#include <future>

#include "platform/forms/FormsError.h"

namespace pelmora::gtk {

namespace {

gboolean RunTask(gpointer data) {
  auto* task = static_cast<std::function<void()>*>(data);
  (*task)();
  return G_SOURCE_REMOVE;
}

void DeleteTask(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

TGtkThread::TGtkThread() {
  std::promise<bool> opened;
  // opened lives on this stack only until the get below returns, and Main's ready call is what
  // lets it return.
  thread_ = std::thread([this, &opened] { Main([&opened](bool ok) { opened.set_value(ok); }); });
  if (!opened.get_future().get()) {
    thread_.join();
    throw forms::EFormsError("GTK cannot open a display (is DISPLAY set?)");
  }
}

TGtkThread::~TGtkThread() {
  // quit_ is set on the GTK thread itself, and this task wakes the blocking iteration so the loop
  // sees it.
  Post([this] { quit_ = true; });
  thread_.join();
}

void TGtkThread::Main(std::function<void(bool)> ready) {
  if (!gtk_init_check()) {
    ready(false);
    return;
  }
  Gtk::init_gtkmm_internals();
  ready(true);
  while (!quit_) g_main_context_iteration(nullptr, TRUE);
  // Let windows that went away finish their last frames before GTK goes.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

void TGtkThread::Post(std::function<void()> task) {
  g_idle_add_full(G_PRIORITY_DEFAULT, RunTask, new std::function<void()>(std::move(task)),
                  DeleteTask);
}

void TGtkThread::Invoke(const std::function<void()>& task) {
  if (OnThread()) {
    task();
    return;
  }
  std::promise<void> done;
  Post([&] {
    try {
      task();
      done.set_value();
    } catch (...) {
      done.set_exception(std::current_exception());
    }
  });
  done.get_future().get();
}

}  // namespace pelmora::gtk
