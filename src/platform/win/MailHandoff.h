#pragma once
// Handing a message to the user's mail client, which opens its compose
// window with it so that the user sends it. The system reaches the hand-off
// through the registration below, so tests capture the message instead.
#include <string>
#include <vector>

namespace pelmora::win {

struct TMailMessage {
  std::u16string Address;
  std::u16string Subject;
  std::u16string Body;
  friend bool operator==(const TMailMessage&, const TMailMessage&) = default;
};

enum class TMailResult {
  Handed,      // the mail client took the message
  NoProvider,  // no mail client is configured or none can be started
  Refused,     // the message was not handed on (an address that reads as an option)
  Failed,      // the mail client could not take it
};

class IMailHandoff {
 public:
  virtual ~IMailHandoff() = default;
  virtual TMailResult Hand(const TMailMessage& message) = 0;
};

// An address that a mail tool could read as one of its options.
bool IsUnsafeRecipient(const std::u16string& address);

// Runs `xdg-email` without a shell, every part of the message its own
// argument. Another program of the same command line can stand in for it.
class TXdgEmailHandoff : public IMailHandoff {
 public:
  explicit TXdgEmailHandoff(std::string program = "xdg-email");
  TMailResult Hand(const TMailMessage& message) override;
  // The arguments after the program name, as handed to it.
  static std::vector<std::string> Arguments(const TMailMessage& message);

 private:
  std::string program_;
};

// Keeps every message it is given; answers `Result`.
class TCapturedMail : public IMailHandoff {
 public:
  TMailResult Hand(const TMailMessage& message) override;
  std::vector<TMailMessage> Messages;
  TMailResult Result = TMailResult::Handed;
};

// The hand-off of the process: the registered one, else `xdg-email`.
IMailHandoff& MailHandoff();
// Registers a hand-off (null: back to `xdg-email`); no ownership is taken.
void SetMailHandoff(IMailHandoff* handoff);

}  // namespace pelmora::win
