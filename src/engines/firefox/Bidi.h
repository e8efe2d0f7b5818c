#pragma once
// WebDriver BiDi: the shared protocol client speaking it over a WebSocket
// (commands with ids, replies typed "success" or "error", events typed
// "event"; there are no sessions of the DevTools kind, so every event goes
// to the subscribers of "").
#include <memory>
#include <string>

#include "engines/remote/Connection.h"

namespace pelmora::firefox {

using remote::Json;
using remote::TCallTimeout;
using remote::TConnection;
using remote::TConnectionClosed;
using remote::TProtocolError;

// A connection to the BiDi endpoint of a browser at "ws://127.0.0.1:PORT";
// throws std::runtime_error when it cannot connect. PELMORA_BIDI_TRACE=1
// prints the traffic.
std::unique_ptr<TConnection> ConnectBidi(const std::string& address);

// BiDi's value of a string argument.
inline Json StringValue(const std::string& text) { return {{"type", "string"}, {"value", text}}; }

}  // namespace pelmora::firefox
