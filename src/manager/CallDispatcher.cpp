/*
 * Answers one call frame: the slot table finds the operation by number, the sent values become
 * typed parameters, the service is invoked, and the out values return in a result frame with the
 * call's id and number; failures become error frames instead.
 */
#include "manager/CallDispatcher.h"

#include "common/PlmServerBridge.h"
#include "common/PlmServerSlots.h"
#include "manager/Vault.h"
#include "platform/com/Exception.h"

namespace pelmora::manager {

namespace {

Frame ErrorFrame(const Frame& call, com::HRESULT code, const std::string& message) {
  Frame answer;
  answer.kind = FrameKind::Error;
  answer.callId = call.callId;
  answer.number = call.number;
  answer.error = code;
  answer.message = message;
  return answer;
}

}  // namespace

Frame AnswerCall(TManagerService& service, const Frame& call) {
  const SlotInfo* info = FindSlot(call.number);
  // An unknown number is answered with an error frame rather than thrown.
  if (!info) return ErrorFrame(call, com::DISP_E_MEMBERNOTFOUND, "the manager has no operation " + std::to_string(call.number));
  try {
    // Runs before the operation, so clients hear of other processes' vault changes before this
    // call's answer.
    service.NoticeOutsideChanges();
    std::vector<Variant> params = ExpandSent(*info, call.values);
    InvokeTyped(service, call.number, params);
    Frame answer;
    answer.kind = FrameKind::Result;
    answer.callId = call.callId;
    answer.number = call.number;
    answer.values = AnsweredValues(*info, params);
    return answer;
  } catch (const com::OleException& e) {
    return ErrorFrame(call, e.errorCode(), e.what());
  } catch (const VaultLocked& e) {
    return ErrorFrame(call, com::E_ACCESSDENIED, e.what());
  } catch (const std::exception& e) {
    return ErrorFrame(call, com::E_FAIL, e.what());
  }
}

}  // namespace pelmora::manager
