#include "platform/forms/Timer.h"

#include "platform/forms/FormsError.h"

namespace pelmora::forms {

TTimer::TTimer() : loop_(win::TMessageLoop::Current()) {}

TTimer::~TTimer() { Stop(); }

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Restart();
}

void TTimer::SetInterval(std::chrono::milliseconds interval) {
  interval_ = interval;
  Restart();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  Restart();
}

void TTimer::Stop() {
  if (pending_ && loop_) loop_->KillTimer(pending_);
  pending_ = 0;
}

void TTimer::Restart() {
  Stop();
  if (!enabled_ || !onTimer_ || interval_.count() <= 0) return;
  if (!loop_) throw EFormsError("a timer needs the message loop of its window's thread");
  pending_ = loop_->SetTimer(interval_, [this] { Tick(); });
}

void TTimer::Tick() {
  pending_ = 0;
  // Re-armed before the handler runs, so a handler that stops or changes
  // the timer has the last word.
  Restart();
  TNotifyEvent handler = onTimer_;
  Fire(handler, *this);
}

}  // namespace pelmora::forms
