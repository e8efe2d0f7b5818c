#pragma once
// The password of a shared vault's database server. It never travels on a
// command line, where `ps` and the shell's history show it: `init --store`
// takes it from a file and keeps it beside the working copy, in libpq's
// password-file format and readable by the owner only, and every connection
// of this vault reads it from there. PGPASSFILE and libpq's service files
// work as well, untouched.
#include <string>

namespace pelmora::manager {

// Where the working copy at vaultPath keeps its server's password.
std::string ServerPasswordFileOf(const std::string& vaultPath);
// Writes that file (mode 0600), replacing one that is there.
void WriteServerPasswordFile(const std::string& path, const std::string& password);
// Whether a connection address names a password itself.
bool AddressCarriesPassword(const std::string& address);

}  // namespace pelmora::manager
