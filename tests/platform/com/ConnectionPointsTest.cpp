/*
 * Tests for connection points, through which an object delivers numbered events to sinks that
 * implement IDispatch. TConnectionPoints keeps one point per event interface id and finds it again
 * by that id. Each sink is registered with Advise under a cookie, reached by Fire through Invoke,
 * and removed with Unadvise. The tests cover removal during delivery, refusal of sinks without
 * IDispatch, and arguments that a sink changes and that the caller of Fire reads back.
 */
#include "platform/com/ConnectionPoints.h"

#include <gtest/gtest.h>

#include <functional>

namespace com = pelmora::com;

namespace {

const com::IID kEvents = com::Guid::literal("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");

// Records every DISPID it receives and then calls onEvent if one is set, so a test can act in the
// middle of a delivery.
class TSink : public com::Object<com::IDispatch> {
 public:
  std::function<void(com::DISPID)> onEvent;
  std::vector<com::DISPID> seen;
  com::HRESULT GetIDOfName(const std::u16string&, com::DISPID*) override { return com::DISP_E_UNKNOWNNAME; }
  com::HRESULT Invoke(com::DISPID id, std::span<com::Variant>, com::Variant*) override {
    seen.push_back(id);
    if (onEvent) onEvent(id);
    return com::S_OK;
  }
};

// Implements only IUnknown, so it can't be a sink.
class TPlain : public com::Object<com::IUnknown> {};

// Sets the last argument, passed by reference, to true: a cancel flag.
class TCancellingSink : public TSink {
 public:
  com::HRESULT Invoke(com::DISPID id, std::span<com::Variant> args, com::Variant*) override {
    if (!args.empty()) args.back() = com::Variant(true);
    return TSink::Invoke(id, args, nullptr);
  }
};

}  // namespace

TEST(ConnectionPoints, AdviseFireUnadvise) {
  com::TConnectionPoints points;
  auto& point = points.Add(kEvents);
  com::ComPtr<com::IConnectionPoint> found;
  ASSERT_EQ(points.Find(kEvents, &found), com::S_OK);
  EXPECT_EQ(found.get(), &point);
  EXPECT_EQ(points.Find(com::Guid::generate(), &found), com::CONNECT_E_NOCONNECTION);
  EXPECT_FALSE(found);

  auto a = com::MakeObject<TSink>();
  auto b = com::MakeObject<TSink>();
  std::uint32_t ca = 0, cb = 0;
  ASSERT_EQ(point.Advise(com::ComPtr<com::IUnknown>(a.get()), &ca), com::S_OK);
  ASSERT_EQ(point.Advise(com::ComPtr<com::IUnknown>(b.get()), &cb), com::S_OK);
  EXPECT_NE(ca, cb);

  // The first sink unadvises the second while the event is delivered.
  a->onEvent = [&](com::DISPID) { point.Unadvise(cb); };
  point.Fire(201);
  EXPECT_EQ(a->seen, std::vector<com::DISPID>{201});
  EXPECT_TRUE(b->seen.empty());
  // The cookie was already removed during delivery, so removing it again fails.
  EXPECT_EQ(point.Unadvise(cb), com::CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point.Unadvise(ca), com::S_OK);
  EXPECT_EQ(point.SinkCount(), 0u);

  std::uint32_t cookie = 5;
  // An object without IDispatch is refused, and the cookie is set to 0 even though it started at
  // 5.
  EXPECT_EQ(point.Advise(com::ComPtr<com::IUnknown>(com::MakeObject<TPlain>().get()), &cookie),
            com::CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
}

TEST(ConnectionPoints, ArgumentsChangedByASinkReachTheRaiser) {
  auto point = com::MakeObject<com::TConnectionPoint>(kEvents);
  auto sink = com::MakeObject<TCancellingSink>();
  std::uint32_t cookie = 0;
  ASSERT_EQ(point->Advise(com::ComPtr<com::IUnknown>(sink.get()), &cookie), com::S_OK);
  std::vector<com::Variant> args{com::Variant(u"http://example.org/"), com::Variant(false)};
  // Fire passes args by reference, so the sink's write to the last argument reaches this vector.
  point->Fire(250, args);
  EXPECT_TRUE(args[1].asBool());  // the sink cancelled
}
