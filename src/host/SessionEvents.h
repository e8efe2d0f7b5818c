#pragma once
// What a browsing session waits for between its commands, from any thread:
// a console line, the end of the console's input, a window the user closed,
// a page handed over by a second `pelmora browse`, or a signal to end. The
// session's main thread takes them one at a time, in order.
#include <condition_variable>
#include <deque>
#include <istream>
#include <memory>
#include <mutex>
#include <string>

namespace pelmora::host {

struct TSessionEvent {
  enum class Kind { Line, InputEnded, WindowClosed, OpenPage, Signal };
  Kind kind = Kind::Line;
  std::string text;  // the line, or the page's address
  int number = 0;    // the window closed, or the signal taken
};

class TSessionEvents {
 public:
  void Push(TSessionEvent event);
  // Blocks until an event comes.
  TSessionEvent Next();

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<TSessionEvent> events_;
};

// Reads the lines of `in` on a thread of its own, each a Line event, then
// InputEnded. The thread is left to itself: a terminal's line may never
// come, and the session must be able to end meanwhile.
void ReadLines(std::shared_ptr<TSessionEvents> events, std::shared_ptr<std::istream> in);

// From here on SIGINT and SIGTERM are blocked in this thread and every
// thread it starts, and a thread of their own turns the first into a Signal
// event. A session that has not ended a while later, or at a second signal,
// loses its browsers, and then ends with the signal's exit status. Call
// before any other thread starts.
void TakeSignals(std::shared_ptr<TSessionEvents> events);

}  // namespace pelmora::host
