/*
 * Checks the lookup order for running objects by class id. An object registered with
 * RegisterActiveObject answers before the per-class resolver is asked, and the resolver answers
 * only when nothing is registered. Once both are removed, GetActiveObject reports MK_E_UNAVAILABLE
 * and leaves the out pointer empty.
 */
#include "platform/com/RunningObjects.h"

#include <gtest/gtest.h>

#include "platform/com/Object.h"

namespace com = pelmora::com;

namespace {
class TServer : public com::Object<com::IUnknown> {};
}  // namespace

TEST(RunningObjects, RegisteredObjectThenResolverThenNothing) {
  const com::CLSID clsid = com::Guid::generate();
  com::ComPtr<com::IUnknown> found;
  EXPECT_EQ(com::GetActiveObject(clsid, found), com::MK_E_UNAVAILABLE);

  auto remote = com::MakeObject<TServer>();
  int asked = 0;
  com::SetActiveObjectResolver(clsid, [&](const com::CLSID&) {
    ++asked;
    return com::ComPtr<com::IUnknown>(remote.get());
  });
  ASSERT_EQ(com::GetActiveObject(clsid, found), com::S_OK);
  EXPECT_EQ(found.get(), remote.get());

  auto local = com::MakeObject<TServer>();
  auto cookie = com::RegisterActiveObject(clsid, com::ComPtr<com::IUnknown>(local.get()));
  ASSERT_EQ(com::GetActiveObject(clsid, found), com::S_OK);
  EXPECT_EQ(found.get(), local.get());
  // The resolver was asked once, by the lookup before registration; the registered object then
  // answered without it.
  EXPECT_EQ(asked, 1);

  com::RevokeActiveObject(cookie);
  // An empty function clears the resolver for this class id.
  com::SetActiveObjectResolver(clsid, {});
  EXPECT_EQ(com::GetActiveObject(clsid, found), com::MK_E_UNAVAILABLE);
  EXPECT_FALSE(found);
}
