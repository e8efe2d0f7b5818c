#pragma once
// Unix stream sockets only this user may reach: the socket lives in a
// directory of this user's own with mode 0700, the socket itself has mode
// 0600, and a listener serves only peers running as this user.
#include <string>

namespace pelmora {

// Creates the socket's directory (0700) when missing and makes it private;
// raises std::runtime_error when it belongs to another user or is not a
// directory.
void PreparePrivateDirectory(const std::string& socketPath);

// Binds and listens on `path` (its directory prepared as above), replacing a
// socket nobody listens on any more. Raises std::runtime_error when someone
// still listens there (`busy` names what listens) or the socket cannot be made.
int ListenPrivateSocket(const std::string& path, const std::string& busy);

// Whether the connected peer runs as this user (SO_PEERCRED).
bool PeerIsThisUser(int fd);

// Waits for the next connection on `listenFd` from a peer of this user
// (others are closed unheard) and answers it; -1 once `wakeFd` is readable,
// which is how the listener's owner stops it.
int AcceptFromThisUser(int listenFd, int wakeFd);

}  // namespace pelmora
