#include <gtest/gtest.h>

#include "common/ManagerFrames.h"
#include "common/PlmServerSlots.h"
#include "common/StreamPrimitives.h"
#include "platform/com/Exception.h"

namespace pelmora {
namespace {

using com::Variant;

Frame Call(std::vector<Variant> values) {
  Frame f;
  f.kind = FrameKind::Call;
  f.callId = 42;
  f.number = 21;
  f.values = std::move(values);
  return f;
}

std::optional<Frame> Decode(const std::vector<std::uint8_t>& body) { return DecodeFrameBody(body.data(), body.size()); }

TEST(ManagerFrames, EveryValueKindCrossesUnchanged) {
  Frame call = Call({Variant(), Variant(com::Null{}), Variant(std::int32_t{-7}), Variant(true), Variant(false),
                     Variant(u"ä text"), Variant(com::ByteArray{0, {1, 2, 3}}), Variant(com::ByteArray{5, {}}),
                     Variant(Variant::StringArray{u"a", u""}),
                     Variant(Variant::VariantArray{Variant(1), Variant(Variant::VariantArray{Variant(u"x")})})});
  EXPECT_EQ(Decode(EncodeFrameBody(call)), call);

  Frame error;
  error.kind = FrameKind::Error;
  error.callId = 9;
  error.number = 14;
  error.error = com::E_ACCESSDENIED;
  error.message = "Wrong password";
  EXPECT_EQ(Decode(EncodeFrameBody(error)), error);
}

TEST(ManagerFrames, LengthPrefixCountsTheBody) {
  auto whole = EncodeFrame(Call({Variant(1)}));
  auto body = EncodeFrameBody(Call({Variant(1)}));
  ASSERT_EQ(whole.size(), body.size() + 4);
  EXPECT_EQ(whole[0], body.size());
}

TEST(ManagerFrames, MalformedBodiesAreRefused) {
  auto good = EncodeFrameBody(Call({Variant(u"abc"), Variant(com::ByteArray{0, {1, 2}})}));
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    EXPECT_FALSE(Decode({good.begin(), good.begin() + static_cast<long>(cut)})) << "cut at " << cut;
  }
  auto trailing = good;
  trailing.push_back(0);
  EXPECT_FALSE(Decode(trailing));

  auto badKind = good;
  badKind[0] = 9;
  EXPECT_FALSE(Decode(badKind));

  // A count far beyond the bytes that follow must not be believed (nor allocated).
  TMemoryStream huge;
  WriteByte(huge, 1);
  WriteInt32(huge, 1);
  WriteInt32(huge, 7);
  WriteInt32(huge, 1);
  WriteByte(huge, static_cast<std::uint8_t>(com::VarType::StringArray));
  WriteInt32(huge, 0x7fffffff);
  EXPECT_FALSE(Decode(huge.Bytes()));

  TMemoryStream deep;
  WriteByte(deep, 1);
  WriteInt32(deep, 1);
  WriteInt32(deep, 7);
  WriteInt32(deep, 1);
  for (int i = 0; i <= kMaxValueDepth + 1; ++i) {
    WriteByte(deep, static_cast<std::uint8_t>(com::VarType::VariantArray));
    WriteInt32(deep, 1);
  }
  WriteByte(deep, 0);
  EXPECT_FALSE(Decode(deep.Bytes()));

  auto interfaceTag = EncodeFrameBody(Call({Variant(1)}));
  interfaceTag[13] = static_cast<std::uint8_t>(com::VarType::Unknown);
  EXPECT_FALSE(Decode(interfaceTag));
}

TEST(ManagerFrames, InterfacesCannotBeSent) {
  EXPECT_THROW(EncodeFrameBody(Call({Variant(com::ComPtr<com::IUnknown>())})), com::Exception);
}

TEST(ManagerSlots, RequestsCarryInValuesAndAnswersOutValues) {
  const SlotInfo* lookup = FindSlot("LookupProfileValue");
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(lookup->slot, 7);
  EXPECT_EQ(lookup->SentCount(), 9u);      // six ins (the suggested field too) and three in-outs
  EXPECT_EQ(lookup->AnsweredCount(), 6u);  // three in-outs and three outs
  EXPECT_EQ(FindSlot(37)->name, "PutFieldValues");
  EXPECT_EQ(FindSlot(6), nullptr);
  EXPECT_EQ(FindSlot(38), nullptr);

  const SlotInfo& save = *FindSlot("SaveRecord");
  auto params = ExpandSent(save, {Variant(2), Variant(u"k"), Variant(), Variant(u"u"), Variant(com::ByteArray{})});
  EXPECT_EQ(params[2], Variant(u""));  // an empty text arrives as ""
  EXPECT_EQ(params[5], Variant(false));
  EXPECT_THROW(ExpandSent(save, {Variant(2)}), com::OleException);
  EXPECT_THROW(ExpandSent(save, {Variant(u"two"), Variant(u"k"), Variant(u"n"), Variant(u"u"), Variant()}),
               com::OleException);
}

}  // namespace
}  // namespace pelmora
