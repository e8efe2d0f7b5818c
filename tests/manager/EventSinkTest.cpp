/*
 * Checks the generated event sink for the manager's events against a small in-process event
 * source. TSource offers one connection point for IID_IPlmServerEvents. The tests fire dispatch
 * ids through it and count the sinks connected to it.
 */
#include <gtest/gtest.h>

#include "common/PlmServer.h"
#include "common/PlmServerEvents.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/Exception.h"

namespace pelmora {
namespace {

using com::Variant;

// An event source like the manager proxy: one connection point for the events.
class TSource : public com::Object<com::IConnectionPointContainer> {
 public:
  // The look-up is handed to the connection-point list, which answers for the single events
  // interface.
  com::HRESULT FindConnectionPoint(const com::IID& iid, com::ComPtr<com::IConnectionPoint>* point) override {
    return points.Find(iid, point);
  }
  com::TConnectionPoints points;
  // Declared after points, so points is constructed before Add is called on it here.
  com::TConnectionPoint& events = points.Add(IID_IPlmServerEvents);
};

// A dispatch object with no connection points, used to make Connect fail.
class TPlain : public com::Object<com::IDispatch> {
 public:
  com::HRESULT GetIDOfName(const std::u16string&, com::DISPID*) override { return com::DISP_E_UNKNOWNNAME; }
  com::HRESULT Invoke(com::DISPID, std::span<Variant>, Variant*) override { return com::S_OK; }
};

TEST(ServerEventSink, CallsTheHandlerOfEachEvent) {
  auto source = com::MakeObject<TSource>();
  auto sink = com::MakeObject<TPelmoraLibIPlmServerEvents>();
  std::vector<std::string> seen;
  sink->OnQuit = [&] { seen.push_back("quit"); };
  sink->OnLogin = [&](bool in) { seen.push_back(in ? "in" : "out"); };
  sink->OnLexiconChange = [&] { seen.push_back("lexicon"); };
  // OnLanguageChange and OnDatabaseChange stay unset: skipped.
  sink->Connect(source.query<com::IUnknown>());
  std::vector<Variant> yes{Variant(true)}, no{Variant(false)};
  // The handlers for language and database changes are left unset, so firing them must add
  // nothing. The order in seen follows the order in which events are fired.
  for (com::DISPID id : {kDispOnLanguageChange, kDispOnDatabaseChange, kDispOnLexiconChange, kDispOnQuit}) {
    source->events.Fire(id);
  }
  // The login event's single argument reaches the handler as in or out.
  source->events.Fire(kDispOnLogin, yes);
  source->events.Fire(kDispOnLogin, no);
  EXPECT_EQ(seen, (std::vector<std::string>{"lexicon", "quit", "in", "out"}));

  sink->Connect(source.query<com::IUnknown>());  // reconnecting drops the old connection
  EXPECT_EQ(source->events.SinkCount(), 1u);
  sink->Disconnect();
  EXPECT_EQ(source->events.SinkCount(), 0u);
}

TEST(ServerEventSink, RefusesWhatIsNotAnEventCall) {
  auto sink = com::MakeObject<TPelmoraLibIPlmServerEvents>();
  // An id that is not one of the events is refused, not ignored.
  EXPECT_EQ(sink->Invoke(206, {}, nullptr), com::DISP_E_MEMBERNOTFOUND);
  try {
    // Only method calls are taken; a property get throws.
    sink->Dispatch(kDispOnQuit, DispatchKind::PropertyGet, {});
    FAIL();
  } catch (const com::Exception& e) {
    EXPECT_STREQ(e.what(), "TPelmoraLibIPlmServerEvents only supports sinking of method calls!");
  }
  try {
    sink->Connect(com::MakeObject<TPlain>().query<com::IUnknown>());
    FAIL();
  } catch (const com::Exception& e) {
    // rfind at position 0 tests for a prefix. The message goes on after the carriage return.
    EXPECT_EQ(std::string(e.what()).rfind("Unable to connect TPelmoraLibIPlmServerEvents.\r", 0), 0u) << e.what();
  }
  // A failed Connect leaves the sink unconnected.
  EXPECT_FALSE(sink->Connected());
}

}  // namespace
}  // namespace pelmora
