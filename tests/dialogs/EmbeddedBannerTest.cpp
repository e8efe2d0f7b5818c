/*
 * Tests the banner that AttachBanner embeds in a host form. A fake manager side answers each
 * request by passing its content through the reply's write and read byte layout, and it records
 * every request. The tests show and hide the host to make the banner ask again. They then check
 * the request's sizes, the golden dumps, the panel's visibility, the heights of banner and host,
 * the content errors, the link handed over on a click and the animation timer.
 */
#include <gtest/gtest.h>

#include "GoldenDump.h"
#include "common/AdvertisingStream.h"
#include "dialogs/EmbeddedBannerUnit.h"
#include "presenters/scripted/ScriptedPresenter.h"
#include "support/PictureFixtures.h"

namespace pelmora {
namespace {

using namespace forms;
using namespace std::chrono_literals;

// The manager's side: answers every request with the content, passed through
// the reply's byte layout as it travels from the manager.
struct TContentSource {
  std::uint8_t Kind = 0;
  std::vector<std::uint8_t> Content;
  std::string Link;
  // When false the call returns false and leaves the reply untouched, but the request is still
  // recorded, so a refused request can still be counted.
  bool Answer = true;
  std::vector<AdvertisingRequest> Requests;

  void Serve(std::uint8_t kind, std::vector<std::uint8_t> content, std::string link) {
    Kind = kind;
    Content = std::move(content);
    Link = std::move(link);
  }

  // After writing, the stream's position is at the end, so it is set back to 0 before the read;
  // otherwise the read would start past the bytes just written.
  bool operator()(const AdvertisingRequest& request, TAdvertisingOutputData& reply) {
    Requests.push_back(request);
    if (!Answer) return false;
    TAdvertisingOutputData sent;
    sent.Content.Write(Content);
    sent.ContentKind = Kind;
    sent.Hint = Link;
    TMemoryStream wire;
    WriteAdvertisingReply(wire, sent);
    wire.SetPosition(0);
    return ReadAdvertisingReply(wire, reply);
  }
};

// One byte per character, with no terminator added.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class EmbeddedBanner : public ::testing::Test {
 protected:
  // Members are built in declaration order: loop_, presenter_ and scope_ exist before host_, and
  // they are destroyed after it.
  EmbeddedBanner() : scope_(presenter_), host_("HostForm") { host_.SetClientSize(500, 300); }

  // The banner asks for 620 by 68. The request lambda calls source_ at the time of each request,
  // so a Serve or Answer change made between shows is seen on the next show.
  TEmbeddedBannerForm& Attach(TAlign align = TAlign::alTop) {
    return AttachBanner(
        host_, 620, 68, [this](const std::string& link) { clicks_.push_back(link); },
        [this](const AdvertisingRequest& request, TAdvertisingOutputData& reply) {
          return source_(request, reply);
        },
        align);
  }

  // The window thread's loop, which runs the animation timers.
  win::TMessageLoop loop_;
  scripted::TScriptedPresenter presenter_;
  TScopedPresenter scope_;
  TForm host_;
  TContentSource source_;
  std::vector<std::string> clicks_;
};

TEST_F(EmbeddedBanner, ShowsAGifPictureEachTimeTheHostIsShown) {
  source_.Serve(0, test::PictureFixture("animated.gif"), "https://example.org/offer");
  TEmbeddedBannerForm& banner = Attach();
  host_.Show();
  ASSERT_EQ(source_.Requests.size(), 1u);
  const AdvertisingRequest& request = source_.Requests[0];
  EXPECT_EQ(request.ContentKinds, 7);
  EXPECT_EQ(request.Width, 620);
  EXPECT_EQ(request.Height, 68);
  EXPECT_EQ(request.SecondByte + request.FourthValue + request.LastByte, 0);
  testing::ExpectGoldenDump(host_, "EmbeddedBanner.gif.txt");
  EXPECT_EQ(banner.ContentError(), "");
  // Only the host's show is logged: the banner opens no window of its own and shows no error.
  EXPECT_EQ(presenter_.LogText(), "show HostForm\n") << "no error shown, no window of its own";
  EXPECT_TRUE(banner.BannerImage.Click());
  EXPECT_EQ(clicks_, std::vector<std::string>{"https://example.org/offer"});

  // The second show makes a second request; because it is refused, the panel that showed the
  // picture is hidden.
  host_.Hide();
  source_.Answer = false;
  host_.Show();
  EXPECT_EQ(source_.Requests.size(), 2u);
  EXPECT_FALSE(banner.BannerPanel.Visible());
}

TEST_F(EmbeddedBanner, ShowsFormattedTextAndGrowsToHoldIt) {
  // A "\r\n", a lone "\n" and a lone "\r" each end a line, and the empty line counts too, giving
  // six lines.
  source_.Serve(4, Bytes("<b>Six</b>\r\nlines\nof\rtext\r\n\r\nhere"), "link");
  Attach();
  host_.Show();
  // Six lines of 13 pixels need 78, more than the 68 asked for.
  testing::ExpectGoldenDump(host_, "EmbeddedBanner.text.txt");
}

// The name also becomes the test's name, through the lambda given to INSTANTIATE_TEST_SUITE_P.
struct HeightCase {
  const char* name;
  std::uint8_t kind;
  std::vector<std::uint8_t> content;
  TAlign align;
  bool panel;         // the panel is shown
  int bannerHeight;   // afterwards
  int hostHeight;     // afterwards (300 before)
  const char* error;  // start of ContentError
};

class BannerHeights : public EmbeddedBanner, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(BannerHeights, AdaptToTheContent) {
  const HeightCase& c = GetParam();
  source_.Serve(c.kind, c.content, "");
  TEmbeddedBannerForm& banner = Attach(c.align);
  host_.Show();
  EXPECT_EQ(banner.BannerPanel.Visible(), c.panel);
  EXPECT_EQ(banner.Height(), c.bannerHeight);
  EXPECT_EQ(host_.Height(), c.hostHeight);
  EXPECT_EQ(banner.ContentError().substr(0, std::string(c.error).size()), c.error);
}

// Keeps the first half, rounded down: 1001 bytes become 500.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes) {
  bytes.resize(bytes.size() / 2);
  return bytes;
}

const std::string kTall = "1\n2\n3\n4\n5\n6\n7\n8";  // 104 pixels

// With alTop the tall text grows the banner from 68 to 108 and the host stays 300. With alClient
// the banner stays 68 and the host grows by the same 40, from 300 to 340.
INSTANTIATE_TEST_SUITE_P(
    Cases, BannerHeights,
    ::testing::Values(
        HeightCase{"SmallJpeg", 2, test::PictureFixture("picture.jpg"), TAlign::alTop, true, 68,
                   300, ""},
        HeightCase{"UnknownKindShowsAnEmptyPanel", 3, {}, TAlign::alTop, true, 68, 300, ""},
        HeightCase{"TallText", 4, Bytes(kTall), TAlign::alTop, true, 108, 300, ""},
        HeightCase{"TallTextGrowsTheHostOfAFillingBanner", 4, Bytes(kTall), TAlign::alClient, true,
                   68, 340, ""},
        HeightCase{
            "EmptyGifIsNotShown", 0, {}, TAlign::alTop, false, 68, 300, "GIF picture is cut short"},
        HeightCase{"CutGifIsNotShown", 0, Cut(test::PictureFixture("animated.gif")), TAlign::alTop,
                   false, 68, 300, "GIF picture is cut short"},
        HeightCase{"AbsurdJpegIsNotShown", 2, test::PictureFixture("huge.jpg"), TAlign::alTop,
                   false, 68, 300, "JPEG picture is too large"},
        HeightCase{"GifAsJpegIsNotShown", 2, test::PictureFixture("plain.gif"), TAlign::alTop,
                   false, 68, 300, "JPEG picture is cut short or malformed"}),
    [](const auto& info) { return info.param.name; });

// The second show lays out again from scratch, so one line brings the banner back to the 68 asked
// for and leaves the host at 300.
TEST_F(EmbeddedBanner, ShrinksBackWhenTheContentIsSmallerAgain) {
  source_.Serve(4, Bytes(kTall), "");
  TEmbeddedBannerForm& banner = Attach();
  host_.Show();
  EXPECT_EQ(banner.Height(), 108);
  host_.Hide();
  source_.Serve(4, Bytes("one line"), "");
  host_.Show();
  EXPECT_EQ(banner.Height(), 68);
  EXPECT_EQ(host_.Height(), 300);
}

// The first content was served with an empty link, so the first click records "". Text content
// hides the picture, so the next click goes to the label, which also carries the link as its hint.
TEST_F(EmbeddedBanner, ClickHandsTheLinkOver) {
  source_.Serve(2, test::PictureFixture("picture.jpg"), "");
  TEmbeddedBannerForm& banner = Attach();
  host_.Show();
  EXPECT_TRUE(banner.BannerImage.Click());
  host_.Hide();
  source_.Serve(4, Bytes("Read <i>more</i>"), "https://example.org/more");
  host_.Show();
  EXPECT_FALSE(banner.BannerImage.Click()) << "the picture is hidden now";
  EXPECT_TRUE(banner.BannerLabel.Click());
  EXPECT_EQ(clicks_, (std::vector<std::string>{"", "https://example.org/more"}));
  EXPECT_EQ(banner.BannerLabel.Hint(), u"https://example.org/more");
}

// The host's OnShow already sees one request, so the banner's refresh runs before it.
TEST_F(EmbeddedBanner, RefreshesBeforeTheHostsOwnShowHandler) {
  std::vector<std::string> order;
  host_.OnShow = [&](TComponent& sender) {
    EXPECT_EQ(&sender, &host_);
    order.push_back("host with " + std::to_string(source_.Requests.size()) + " requests");
  };
  Attach();
  host_.Show();
  EXPECT_EQ(order, std::vector<std::string>{"host with 1 requests"});
}

// With no handlers no request can be made: the panel stays hidden and the height stays at the 68
// asked for.
TEST_F(EmbeddedBanner, WithoutRequestHandlerStaysEmpty) {
  TEmbeddedBannerForm& banner = AttachBanner(host_, 620, 68, {}, {}, TAlign::alTop);
  host_.Show();
  EXPECT_FALSE(banner.BannerPanel.Visible());
  EXPECT_EQ(banner.Height(), 68);
}

// The timer's interval follows the frame being shown: 100 ms at frame 0 and 300 ms at frame 2.
// Each RunUntil waits up to 5 s for the frame it names.
TEST_F(EmbeddedBanner, AnimatedGifFramesAdvanceOnTheWindowTimersAndLoop) {
  win::TMessageLoop& loop = loop_;
  source_.Serve(1, test::PictureFixture("animated.gif"), "");
  TEmbeddedBannerForm& banner = Attach();
  host_.Show();
  EXPECT_EQ(banner.Animation().FrameIndex(), 0u);
  EXPECT_EQ(banner.AnimationTimer.Interval(), 100ms);
  ASSERT_TRUE(loop.RunUntil([&] { return banner.Animation().FrameIndex() == 2; }, 5s));
  EXPECT_EQ(banner.AnimationTimer.Interval(), 300ms);
  testing::ExpectGoldenDump(host_, "EmbeddedBanner.animated.txt");
  // The paint box loops for ever, whatever the picture's loop count.
  ASSERT_TRUE(loop.RunUntil([&] { return banner.Animation().FrameIndex() == 0; }, 5s));
  ASSERT_TRUE(loop.RunUntil([&] { return banner.Animation().FrameIndex() == 1; }, 5s));

  // Content that is no animation stops the timer.
  host_.Hide();
  source_.Serve(4, Bytes("still"), "");
  host_.Show();
  EXPECT_FALSE(banner.AnimationTimer.Enabled());
}

}  // namespace
}  // namespace pelmora
