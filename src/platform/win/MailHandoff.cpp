#include "platform/win/MailHandoff.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>

#include "platform/com/WideText.h"

extern char** environ;

namespace pelmora::win {

namespace {

// xdg-email's answer when it finds no way to open a mail composer.
constexpr int kOperationImpossible = 3;

std::atomic<IMailHandoff*> registered{nullptr};

}  // namespace

bool IsUnsafeRecipient(const std::u16string& address) {
  return !address.empty() && address.front() == u'-';
}

TXdgEmailHandoff::TXdgEmailHandoff(std::string program) : program_(std::move(program)) {}

std::vector<std::string> TXdgEmailHandoff::Arguments(const TMailMessage& message) {
  // The texts are UTF-8 already. An empty subject or body is left out, since
  // the tool refuses an option without its text; the address goes through
  // --to, which the tool escapes into the mailto address it builds.
  std::vector<std::string> args{"--utf8"};
  if (!message.Subject.empty())
    args.insert(args.end(), {"--subject", com::ToUtf8(message.Subject)});
  if (!message.Body.empty()) args.insert(args.end(), {"--body", com::ToUtf8(message.Body)});
  if (!message.Address.empty()) args.insert(args.end(), {"--to", com::ToUtf8(message.Address)});
  return args;
}

TMailResult TXdgEmailHandoff::Hand(const TMailMessage& message) {
  if (IsUnsafeRecipient(message.Address)) return TMailResult::Refused;
  std::vector<std::string> args = Arguments(message);
  std::vector<char*> argv{program_.data()};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  int error = posix_spawnp(&child, program_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) return error == ENOENT ? TMailResult::NoProvider : TMailResult::Failed;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return TMailResult::Failed;
  }
  if (!WIFEXITED(status)) return TMailResult::Failed;
  switch (WEXITSTATUS(status)) {
    case 0:
      return TMailResult::Handed;
    case kOperationImpossible:
    case 127:  // the tool itself is missing
      return TMailResult::NoProvider;
    default:
      return TMailResult::Failed;
  }
}

TMailResult TCapturedMail::Hand(const TMailMessage& message) {
  if (IsUnsafeRecipient(message.Address)) return TMailResult::Refused;
  Messages.push_back(message);
  return Result;
}

IMailHandoff& MailHandoff() {
  static TXdgEmailHandoff xdgEmail;
  IMailHandoff* handoff = registered.load();
  return handoff ? *handoff : xdgEmail;
}

void SetMailHandoff(IMailHandoff* handoff) { registered = handoff; }

}  // namespace pelmora::win
