#pragma once
// A timer of a form: while enabled, with a handler and a positive interval,
// it raises OnTimer every interval on the message loop of the thread that
// made it (the window's thread).
#include <chrono>

#include "platform/forms/Component.h"
#include "platform/win/MessageLoop.h"

namespace pelmora::forms {

class TTimer : public TComponent {
 public:
  // Binds the timer to the calling thread's message loop, if it has one.
  TTimer();
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  // Raises EFormsError when the timer would run on a thread without a loop.
  void SetEnabled(bool enabled);
  std::chrono::milliseconds Interval() const { return interval_; }
  // Restarts the count when the timer runs.
  void SetInterval(std::chrono::milliseconds interval);
  void SetOnTimer(TNotifyEvent handler);

 private:
  void Restart();
  void Stop();
  void Tick();

  win::TMessageLoop* loop_;
  win::TimerId pending_ = 0;
  bool enabled_ = true;
  std::chrono::milliseconds interval_{1000};
  TNotifyEvent onTimer_;
};

}  // namespace pelmora::forms
