#pragma once
// A manager whose answers a test writes: a real socket server speaking the
// manager's frames, answering each operation with the out values the test
// set for it (or the empty defaults), so that a test can make it answer what
// a sound manager never would: short or broken streams and errors.
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "manager/SocketServer.h"
#include "platform/com/HResult.h"
#include "platform/com/Variant.h"

namespace pelmora::test {

class TScriptedManager {
 public:
  explicit TScriptedManager(std::string socketPath);
  ~TScriptedManager();

  // The answer's out values, in the operation's order.
  void Answer(std::string_view operation, std::vector<com::Variant> outValues);
  // The operation fails with code.
  void Fail(std::string_view operation, com::HRESULT code);
  // How often the operation was called, and the values its last call sent.
  int Calls(std::string_view operation);
  std::vector<com::Variant> LastSent(std::string_view operation);
  // Sends an event to every client.
  void Raise(std::int32_t member, std::vector<com::Variant> args = {});

 private:
  struct Script {
    std::vector<com::Variant> outValues;
    bool scripted = false;
    com::HRESULT failure = com::S_OK;
    int calls = 0;
    std::vector<com::Variant> lastSent;
  };
  Frame Handle(const Frame& call);

  std::mutex mutex_;
  std::map<std::int32_t, Script> scripts_;
  manager::TSocketServer server_;
};

}  // namespace pelmora::test
