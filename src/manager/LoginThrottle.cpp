/*
 * Keeps the wait between master-password attempts. Failed sets the next allowed moment from the
 * injected clock, Succeeded clears it, and WaitLeft measures what remains.
 */
#include "manager/LoginThrottle.h"

#include <algorithm>

namespace pelmora::manager {

TLoginThrottle::Clock::duration TLoginThrottle::WaitLeft() const {
  return std::max(Clock::duration::zero(), nextAttempt_ - now_());
}

void TLoginThrottle::Failed() {
  // Successive waits run 1, 2, 4, 8, 16 and 32 s, then stay at 60 s because 64 s is capped.
  wait_ = wait_ == Clock::duration::zero() ? Clock::duration(kFirstWait)
                                           : std::min<Clock::duration>(wait_ * 2, kLongestWait);
  nextAttempt_ = now_() + wait_;
}

void TLoginThrottle::Succeeded() {
  wait_ = Clock::duration::zero();
  nextAttempt_ = Clock::time_point{};
}

}  // namespace pelmora::manager
