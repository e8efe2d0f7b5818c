#pragma once
// What our browsers would leave behind if the program ended abruptly: their
// process groups (a Firefox outlives the socket it was driven over) and
// their temporary profiles. Each owned process and temporary profile is
// kept here while it lives, so that a program ended by a signal can end
// them first.
#include <sys/types.h>

#include <filesystem>

namespace pelmora::remote {

void KeepGroup(pid_t group);
void ForgetGroup(pid_t group);
void KeepTemporary(const std::filesystem::path& path);
// Removes a kept temporary directory, unless a signal's end has taken it.
void RemoveTemporary(const std::filesystem::path& path);

// Kills every kept group, reaps its leader, removes every kept temporary
// directory. Safe from any thread; what it ended is forgotten.
void EndLeftovers();

// From the first call on, SIGINT, SIGTERM and SIGHUP, where the program left
// them to their default action, end the leftovers before they end the
// program (with the same signal). A signal a program blocks and takes
// itself (a browsing session) is left to it.
void EndLeftoversOnSignals();

}  // namespace pelmora::remote
