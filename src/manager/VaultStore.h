#pragma once
// Where the vault's content is kept for good. The manager always works on
// its SQLite file; the store behind it is either that file alone (the
// default) or a PostgreSQL database shared by several managers, for which
// the file is this machine's working copy: every transaction on the file is
// published there before it commits, and changes made elsewhere are brought
// in at the start of every transaction and whenever the store announces one.
#include <functional>
#include <memory>
#include <string>

#include "manager/Sqlite.h"

namespace pelmora::manager {

class IVaultStore : public ITransactionHooks {
 public:
  // Brings changes made elsewhere into the working copy; answers whether any came.
  virtual bool Refresh() = 0;
  // Copies the key material kept with the vault into the working copy
  // before an unlock, so that a master password changed elsewhere counts.
  virtual void RefreshKeys() = 0;
  // Calls onChange, on a thread of its own, whenever the vault changed
  // elsewhere (and after a lost connection came back).
  virtual void Listen(std::function<void()> onChange) = 0;
  virtual void StopListening() = 0;
};

// The file alone: nothing to publish or bring in; the daemon's look at the
// file's data version finds what admin commands wrote.
class TFileStore : public IVaultStore {
 public:
  void Began() override {}
  void Committing() override {}
  bool Refresh() override { return false; }
  void RefreshKeys() override {}
  void Listen(std::function<void()>) override {}
  void StopListening() override {}
};

}  // namespace pelmora::manager
