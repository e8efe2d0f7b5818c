#pragma once
// Slows down the guessing of the master password. After a wrong password the
// next attempt is accepted only after a wait that starts at one second and
// doubles with every further wrong password, up to a minute; a right password
// ends the waiting. An attempt made while the wait runs is refused at once,
// without checking the password, so that no thread (and no other client of
// the daemon) is held up by a guesser. One throttle serves every way of
// unlocking of one manager process.
#include <chrono>
#include <functional>

namespace pelmora::manager {

class TLoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;

  static constexpr std::chrono::seconds kFirstWait{1};
  static constexpr std::chrono::seconds kLongestWait{60};

  explicit TLoginThrottle(Now now = Clock::now) : now_(std::move(now)) {}

  // How long an attempt must still wait; zero when one may be checked now.
  Clock::duration WaitLeft() const;
  void Failed();
  void Succeeded();

 private:
  Now now_;
  Clock::duration wait_{};
  Clock::time_point nextAttempt_{};
};

}  // namespace pelmora::manager
