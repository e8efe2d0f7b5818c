/*
 * Tests the routing of dispatch ids from a connection point to handlers held by an event sink.
 * TSource is a minimal container offering only the HTMLDocumentEvents point, so a sink made for
 * another interface finds nothing to connect to. Fire's result is false when a handler returns
 * false and true when no route exists. Handlers may write back through the argument span, and a
 * sink may disconnect itself while an event is firing. CallEventHandler runs only handler objects
 * and reports other values as not cancelling.
 */
#include <gtest/gtest.h>

#include "platform/dom/EventHandler.h"
#include "platform/dom/EventSink.h"
#include "platform/dom/Events.h"

namespace pelmora::dom {
namespace {

using com::ComPtr;
using com::Variant;

class TSource : public com::Object<com::IConnectionPointContainer> {
 public:
  // Only the document events point exists, which is what makes the window-events sink fail to
  // connect below.
  TSource() { points.Add(DIID_HTMLDocumentEvents); }
  com::HRESULT FindConnectionPoint(const com::IID& iid,
                                   ComPtr<com::IConnectionPoint>* point) override {
    return points.Find(iid, point);
  }
  com::TConnectionPoint& Point() { return *points.Get(DIID_HTMLDocumentEvents); }
  com::TConnectionPoints points;
};

TEST(EventSink, RoutesEventsAndLetsASinkCancelThroughAByReferenceArgument) {
  auto source = com::MakeObject<TSource>();
  auto sink = MakeEventSink(DIID_HTMLDocumentEvents);
  int clicks = 0;
  sink->Route(DISPID_ONCLICK, [&](std::span<Variant>) {
    ++clicks;
    return Variant(false);
  });
  sink->Route(DISPID_BEFORENAVIGATE2, [](std::span<Variant> args) {
    // The write lands in the caller's args vector, which is how a sink cancels a navigation.
    args[1] = Variant(true);
    return Variant();
  });
  ASSERT_TRUE(sink->Connect(source));
  EXPECT_FALSE(source->Point().Fire(DISPID_ONCLICK));
  std::vector<Variant> args{Variant(u"x"), Variant(false)};
  source->Point().Fire(DISPID_BEFORENAVIGATE2, args);
  EXPECT_TRUE(args[1].asBool());
  EXPECT_TRUE(source->Point().Fire(DISPID_ONMOUSEDOWN));  // no route: ignored
  sink->Disconnect();
  // This fires after Disconnect, so clicks stays at 1.
  source->Point().Fire(DISPID_ONCLICK);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(source->Point().SinkCount(), 0u);
}

TEST(EventSink, RefusesASourceWithoutThePointAndSurvivesDisconnectingItselfInAnEvent) {
  auto source = com::MakeObject<TSource>();
  auto other = MakeEventSink(DIID_HTMLWindowEvents);
  EXPECT_FALSE(other->Connect(source));
  EXPECT_FALSE(other->Connected());

  auto sink = MakeEventSink(DIID_HTMLDocumentEvents);
  TEventSink* raw = sink.get();
  sink->Route(DISPID_ONCLICK, [raw](std::span<Variant>) {
    raw->Disconnect();
    return Variant();
  });
  ASSERT_TRUE(sink->Connect(source));
  // From here, the connection point's reference keeps the sink alive. Disconnect inside the
  // handler drops that last reference while the handler is still running, and Fire must survive
  // it.
  sink.reset();  // only the connection point holds it now
  source->Point().Fire(DISPID_ONCLICK);
  EXPECT_EQ(source->Point().SinkCount(), 0u);
}

TEST(EventHandler, CallsNativeCodeAndReportsACancel) {
  int calls = 0;
  auto handler = MakeEventHandler([&] {
    ++calls;
    return calls > 1;
  });
  Variant value{ComPtr<com::IUnknown>(handler)};
  // The first call returns false because calls > 1 is false; the second returns true.
  EXPECT_FALSE(CallEventHandler(value));
  EXPECT_TRUE(CallEventHandler(value));
  // A string value is not run, so the call reports no cancel and calls stays at 2.
  EXPECT_TRUE(CallEventHandler(Variant(u"alert(1)")));  // inert page text
  EXPECT_TRUE(CallEventHandler(Variant(com::Null{})));
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace pelmora::dom
