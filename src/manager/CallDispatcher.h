#pragma once
// Turns a call frame into the manager service's answer: the out values, or
// an error frame with the result code and a one-line message. Changes other
// processes made to the vault are announced to the clients first.
#include "common/ManagerFrames.h"
#include "manager/ManagerService.h"

namespace pelmora::manager {

Frame AnswerCall(TManagerService& service, const Frame& call);

}  // namespace pelmora::manager
