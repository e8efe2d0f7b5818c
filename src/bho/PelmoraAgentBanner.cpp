// The banner bridge: the banner asks the agent for content, which asks the
// manager; a click on the banner goes to the helper as a link to open.
#include "bho/PelmoraAgent.h"
#include "common/AgentSiteCodes.h"
#include "common/ErrorReport.h"
#include "common/StreamPrimitives.h"
#include "dialogs/EmbeddedBannerUnit.h"
#include "platform/com/WideText.h"

namespace pelmora {

namespace {

constexpr int kBannerWidth = 620;
constexpr int kBannerHeight = 68;

}  // namespace

bool TPelmoraAgent::RequestBannerContent(const AdvertisingRequest& request,
                                         TAdvertisingOutputData& reply) {
  return Guarded(site::kAgentBannerRequest, [&] {
    if (!Connected()) return false;
    AdvertisingRequest sent = request;
    // Animated pictures are drawn in the background; the banner here shows still ones.
    sent.ContentKinds &=
        static_cast<std::uint8_t>(~(1u << static_cast<unsigned>(TContentKind::AnimatedGif)));
    TMemoryStream stream;
    WriteAdvertisingRequest(stream, sent);
    com::Variant question, answer;
    StreamToVariant(stream, question);
    if (!CallServer([&](IPlmServer& server) { server.GetAdvertising(question, answer); }))
      return false;
    if (answer.isEmptyOrNull()) return false;
    TMemoryStream content;
    VariantToStream(answer, content);
    content.SetPosition(0);
    return ReadAdvertisingReply(content, reply);
  });
}

void TPelmoraAgent::BannerClicked(const std::string& link) {
  Guarded(site::kAgentBannerClick, [&] {
    Fire(onOpenLink_, com::ToWide(link));
  });
}

void TPelmoraAgent::EmbedBanner(forms::TForm& form) {
  AttachBanner(
      form, kBannerWidth, kBannerHeight, [this](const std::string& link) { BannerClicked(link); },
      [this](const AdvertisingRequest& request, TAdvertisingOutputData& reply) {
        return RequestBannerContent(request, reply);
      },
      forms::TAlign::alTop);
}

}  // namespace pelmora
