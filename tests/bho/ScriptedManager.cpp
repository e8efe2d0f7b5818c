/*
 * Implements the scripted manager. Each frame the socket server receives is handled under the
 * mutex, counted and remembered for its slot. It is then answered with the script's error, with
 * its scripted out values, or with one default value for each answered parameter of the slot.
 * Operation names become slots through FindSlot.
 */
#include "ScriptedManager.h"

#include <stdexcept>

#include "common/PlmServerSlots.h"

namespace pelmora::test {

namespace {

std::int32_t SlotOf(std::string_view operation) {
  const SlotInfo* info = FindSlot(operation);
  // An unknown operation name throws at once, so a misspelt name in a test fails loudly.
  if (!info) throw std::invalid_argument("no manager operation " + std::string(operation));
  return info->slot;
}

}  // namespace

TScriptedManager::TScriptedManager(std::string socketPath)
    : server_(std::move(socketPath), [this](const Frame& call) { return Handle(call); }) {
  server_.Start();
}

// Stopping the server in the body runs before the members are destroyed, which keeps Handle from
// running on a destroyed map.
TScriptedManager::~TScriptedManager() { server_.Stop(); }

void TScriptedManager::Answer(std::string_view operation, std::vector<com::Variant> outValues) {
  std::lock_guard lock(mutex_);
  Script& script = scripts_[SlotOf(operation)];
  script.outValues = std::move(outValues);
  script.scripted = true;
  // A new answer also clears an earlier Fail. Fail, in turn, leaves scripted values in place but
  // wins over them.
  script.failure = com::S_OK;
}

void TScriptedManager::Fail(std::string_view operation, com::HRESULT code) {
  std::lock_guard lock(mutex_);
  scripts_[SlotOf(operation)].failure = code;
}

int TScriptedManager::Calls(std::string_view operation) {
  std::lock_guard lock(mutex_);
  return scripts_[SlotOf(operation)].calls;
}

std::vector<com::Variant> TScriptedManager::LastSent(std::string_view operation) {
  std::lock_guard lock(mutex_);
  return scripts_[SlotOf(operation)].lastSent;
}

void TScriptedManager::Raise(std::int32_t member, std::vector<com::Variant> args) {
  server_.Broadcast(member, std::move(args));
}

Frame TScriptedManager::Handle(const Frame& call) {
  std::lock_guard lock(mutex_);
  Script& script = scripts_[call.number];
  ++script.calls;
  script.lastSent = call.values;
  Frame answer;
  answer.callId = call.callId;
  answer.number = call.number;
  if (com::Failed(script.failure)) {
    answer.kind = FrameKind::Error;
    answer.error = script.failure;
    answer.message = "refused by the script";
    return answer;
  }
  answer.kind = FrameKind::Result;
  if (script.scripted) {
    answer.values = script.outValues;
  } else if (const SlotInfo* info = FindSlot(call.number)) {
    for (const auto& param : info->params) {
      if (param.answered()) answer.values.push_back(DefaultValue(param.type));
    }
  }
  return answer;
}

}  // namespace pelmora::test
