/*
 * Exercises the navigation recorder's modes, replay and serialisation. Recorded() builds a
 * recorder that holds the three kSteps and is back in Stop mode, which most tests start from.
 * RefusalOf turns an ERecorderException into its message, so a refusal can be compared as text.
 * Each step holds Url, Tag, Type, Name and Value, and SaveToVariant writes the steps as a byte
 * array that LoadFromVariant reads back.
 */
#include "bho/NavRecorder.h"

#include <gtest/gtest.h>

#include "common/StreamPrimitives.h"

namespace {

using namespace pelmora;

const TRecordStep kSteps[] = {
    {u"http://shop.example/", u"a", u"", u"Catalogue", u"http://shop.example/catalogue"},
    {u"http://shop.example/catalogue", u"button", u"submit", u"buy", u"Buy now"},
    {u"http://shop.example/cart", u"input", u"button", u"pay", u"Pay"},
};

TNavigationRecorder Recorded() {
  TNavigationRecorder recorder;
  recorder.Record();
  for (const auto& s : kSteps) recorder.AddStep(s.Url, s.Tag, s.Type, s.Name, s.Value);
  recorder.Stop();
  return recorder;
}

// Returns "no refusal" when the operation throws nothing, so a missing refusal fails the
// comparison instead of passing. Exceptions of any other type propagate to the test.
template <class Operation>
std::string RefusalOf(Operation&& operation) {
  try {
    operation();
  } catch (const ERecorderException& e) {
    return e.what();
  }
  return "no refusal";
}

TEST(NavRecorder, ExplainsWhichModesAnOperationNeeds) {
  struct Case {
    std::uint8_t allowed;
    const char* message;
  };
  // The argument is a mask of allowed modes: 1 is Stop, 2 is Record and 4 is Play, so 3 names Stop
  // and Record. The message lists the modes in the order Stop, Play, Record, whatever the order of
  // the bits.
  const Case cases[] = {
      {1, "Need \"Stop\" mode for operation!"},
      {3, "Need \"Stop\" or \"Record\" mode for operation!"},
      {4, "Need \"Play\" mode for operation!"},
      {7, "Need \"Stop\" or \"Play\" or \"Record\" mode for operation!"},
  };
  for (const auto& c : cases) EXPECT_STREQ(ERecorderException(c.allowed).what(), c.message);
}

TEST(NavRecorder, RefusesOperationsOutsideTheirModesAndKeepsItsState) {
  TNavigationRecorder recorder;
  std::u16string tag, type, name, value;
  recorder.Play();  // no steps: stays in Stop
  EXPECT_EQ(recorder.Mode(), TRecorderMode::Stop);
  EXPECT_EQ(RefusalOf([&] { recorder.GetPlayStep(u"x", tag, type, name, value); }), "Need \"Play\" mode for operation!");
  EXPECT_EQ(RefusalOf([&] { recorder.Next(); }), "Need \"Play\" mode for operation!");

  recorder = Recorded();
  recorder.Play();
  EXPECT_EQ(RefusalOf([&] { recorder.Record(); }), "Need \"Stop\" mode for operation!");
  EXPECT_EQ(RefusalOf([&] { recorder.AddStep(u"u", u"a", u"", u"", u""); }),
            "Need \"Stop\" or \"Record\" mode for operation!");
  EXPECT_EQ(RefusalOf([&] { recorder.SaveToVariant(); }), "Need \"Stop\" mode for operation!");
  EXPECT_EQ(recorder.Mode(), TRecorderMode::Play);  // the replay goes on
  EXPECT_EQ(recorder.Steps().size(), 3u);
  EXPECT_EQ(recorder.CurrentStep(), &recorder.Steps()[0]);

  recorder.Stop();
  recorder.Record();
  EXPECT_EQ(RefusalOf([&] { recorder.Record(); }), "Need \"Stop\" mode for operation!");
  EXPECT_TRUE(recorder.IsRecording());
}

TEST(NavRecorder, ReplaysStepByStepAndStopsAfterTheLast) {
  TNavigationRecorder recorder = Recorded();
  // AddStep is allowed in Stop mode, yet a step with an empty URL is dropped, so the count stays
  // at three.
  recorder.AddStep(u"", u"a", u"", u"ignored", u"");  // no URL: nothing added
  EXPECT_EQ(recorder.Steps().size(), 3u);
  EXPECT_EQ(recorder.GetStartUrl(), kSteps[0].Url);

  recorder.Play();
  std::u16string tag = u"stale", type, name, value;
  // The URL is compared as given, so an upper-case variant of the first step's URL is no match.
  // The out values are cleared rather than left stale.
  EXPECT_FALSE(recorder.GetPlayStep(u"HTTP://SHOP.EXAMPLE/", tag, type, name, value));
  EXPECT_EQ(tag, u"");
  for (const auto& s : kSteps) {
    ASSERT_TRUE(recorder.GetPlayStep(s.Url, tag, type, name, value));
    EXPECT_EQ(TRecordStep({s.Url, tag, type, name, value}), s);
    // Next after the last step ends the replay: the recorder returns to Stop and has no current
    // step.
    recorder.Next();
  }
  EXPECT_EQ(recorder.Mode(), TRecorderMode::Stop);
  EXPECT_EQ(recorder.CurrentStep(), nullptr);
}

TEST(NavRecorder, SavesAndLoadsStepsThroughAVariant) {
  TNavigationRecorder recorder = Recorded();
  com::Variant saved = recorder.SaveToVariant();
  ASSERT_EQ(saved.type(), com::VarType::ByteArray);

  TNavigationRecorder loaded;
  loaded.LoadFromVariant(saved);
  EXPECT_EQ(loaded.Steps(), recorder.Steps());

  // The stream holds Tag, Type, Name, Value, then Url.
  TMemoryStream stream;
  VariantToStream(saved, stream);
  // Skips the first four bytes; what follows them is the first step's Tag as a wide string.
  stream.SetPosition(4);
  std::u16string first;
  ASSERT_TRUE(ReadWideString(stream, first));
  EXPECT_EQ(first, u"a");

  // An empty recorder saves a null variant, and loading a null variant empties the step list.
  EXPECT_TRUE(TNavigationRecorder().SaveToVariant().isNull());
  loaded.LoadFromVariant(com::Variant(com::Null{}));
  EXPECT_TRUE(loaded.Steps().empty());
}

TEST(NavRecorder, LoadsTheStepsOfACutStreamThatHaveAUrl) {
  TMemoryStream stream;
  WriteRecordSteps(stream, {kSteps[0], kSteps[1]});
  auto bytes = stream.Bytes();
  bytes.resize(bytes.size() - 3);  // the second step's Url is cut short
  com::ByteArray array{0, bytes};
  TNavigationRecorder recorder;
  recorder.LoadFromVariant(com::Variant(array));
  ASSERT_EQ(recorder.Steps().size(), 2u);
  EXPECT_EQ(recorder.Steps()[0], kSteps[0]);
  EXPECT_NE(recorder.Steps()[1].Url, kSteps[1].Url);

  // kSteps[1].Url has 29 characters, so this removes 4 + 58 = 62 bytes from the end, which is the
  // last step's whole Url. That step is then dropped, whereas a Url that is only cut short still
  // keeps its step.
  bytes.resize(stream.Size() - 4 - 2 * kSteps[1].Url.size());  // no Url at all for the second step
  recorder.LoadFromVariant(com::Variant(com::ByteArray{0, bytes}));
  EXPECT_EQ(recorder.Steps().size(), 1u);
}

}  // namespace
