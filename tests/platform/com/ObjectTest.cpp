/*
 * Tests for the COM object template: Object answers QueryInterface for each listed interface and
 * for the bases they declare, counts references, and destroys itself when the last one goes.
 * TGreeter lists IGreeter, which derives from IDispatch, and IOther, and the global gLive tracks
 * how many TGreeter objects are alive. The tests check that queries return the same object, that
 * reference counts match and that unknown interfaces are refused.
 */
#include "platform/com/Object.h"

#include <gtest/gtest.h>

#include "platform/com/Dispatch.h"

namespace com = pelmora::com;

namespace {

class IGreeter : public com::IDispatch {
 public:
  static constexpr com::IID kIID = com::Guid::literal("{6A1F0D2E-1B7C-4E52-9C3A-3D1E5F0A7B11}");
  using Base = com::IDispatch;
  virtual int Greet() = 0;
};

class IOther : public com::IUnknown {
 public:
  static constexpr com::IID kIID = com::Guid::literal("{6A1F0D2E-1B7C-4E52-9C3A-3D1E5F0A7B12}");
};

// Each TGreeter adds 1 when built and subtracts 1 when destroyed, so 0 means none is alive.
int gLive = 0;

class TGreeter : public com::Object<IGreeter, IOther> {
 public:
  TGreeter() { ++gLive; }
  ~TGreeter() override { --gLive; }
  int Greet() override { return 42; }
  com::HRESULT GetIDOfName(const std::u16string&, com::DISPID*) override { return com::DISP_E_UNKNOWNNAME; }
  // Dispatch id 1 calls Greet; any other id is an unknown member.
  com::HRESULT Invoke(com::DISPID id, std::span<com::Variant>, com::Variant* result) override {
    if (id != 1) return com::DISP_E_MEMBERNOTFOUND;
    if (result) *result = com::Variant(Greet());
    return com::S_OK;
  }
};

}  // namespace

TEST(Object, AnswersItsInterfacesAndTheirBasesAndCountsReferences) {
  {
    auto greeter = com::MakeObject<TGreeter>();
    EXPECT_EQ(gLive, 1);
    EXPECT_EQ(greeter->refCount(), 1u);
    // IDispatch is not listed in Object's arguments; it is answered because it is IGreeter's Base.
    auto dispatch = greeter.query<com::IDispatch>();
    ASSERT_TRUE(dispatch);
    com::Variant result;
    EXPECT_EQ(dispatch->Invoke(1, {}, &result), com::S_OK);
    EXPECT_EQ(result.asInt32(), 42);
    EXPECT_EQ(dispatch->Invoke(7, {}, nullptr), com::DISP_E_MEMBERNOTFOUND);
    EXPECT_TRUE(greeter.query<IOther>());
    EXPECT_TRUE(com::SameObject(greeter.query<IOther>(), dispatch));
    // Two references: greeter and dispatch; the temporaries from query have been released by now.
    EXPECT_EQ(greeter->refCount(), 2u);
  }
  // Leaving the block drops the last references, so the greeter must have been destroyed.
  EXPECT_EQ(gLive, 0);
}

TEST(Object, UnknownInterfaceAnswersNoInterfaceAndClearsTheResult) {
  auto greeter = com::MakeObject<TGreeter>();
  // A non-null starting value shows that the failed query clears the result.
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(greeter->QueryInterface(com::Guid::generate(), &out), com::E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(greeter->QueryInterface(IOther::kIID, nullptr), com::E_POINTER);
}
