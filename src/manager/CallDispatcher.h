#pragma once
// Turns a call frame into the manager service's answer: the out values, or
// an error frame with the result code and a one-line message.
#include "common/ManagerFrames.h"
#include "common/PlmServer.h"

namespace pelmora::manager {

Frame AnswerCall(IPlmServer& server, const Frame& call);

}  // namespace pelmora::manager
