#pragma once
// GTK runs on one thread of its own, started with the presenter. Window
// threads hand it work with Invoke (and wait) or Post (and go on); the GTK
// thread itself never waits for a window thread, so the two cannot lock
// each other up.
#include <functional>
#include <thread>

namespace pelmora::gtk {

class TGtkThread {
 public:
  // Starts the thread and opens the display; raises EFormsError when GTK
  // cannot open one.
  TGtkThread();
  ~TGtkThread();
  TGtkThread(const TGtkThread&) = delete;
  TGtkThread& operator=(const TGtkThread&) = delete;

  // Runs the task on the GTK thread and waits for it; its error comes back.
  void Invoke(const std::function<void()>& task);
  void Post(std::function<void()> task);
  bool OnThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  void Main(std::function<void(bool)> ready);

  std::thread thread_;
  bool quit_ = false;
};

}  // namespace pelmora::gtk
