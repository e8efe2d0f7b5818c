#pragma once
// Chromium's DevTools protocol: the shared protocol client speaking it over
// Chromium's pipe (NUL-ended JSON messages with ids, methods and sessions).
#include <memory>

#include "engines/remote/Connection.h"

namespace pelmora::chromium {

using remote::Json;
using remote::TCallAbandoned;
using remote::TCallTimeout;
using remote::TConnection;
using remote::TConnectionClosed;
using remote::TProtocolError;

// A connection over the pipe's descriptors (owned by the caller).
// PELMORA_CDP_TRACE=1 prints the traffic.
std::unique_ptr<TConnection> ConnectOverPipe(int readDescriptor, int writeDescriptor);

}  // namespace pelmora::chromium
