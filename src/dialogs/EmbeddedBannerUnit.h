#pragma once
// The advertising banner carried across the top of the fill chooser and the
// store dialog. Each time its host is shown it asks for fresh content
// through its request handler (the agent, which asks the manager) and shows
// what comes back: a GIF picture (animated as the file says), a GIF drawn
// animated and looping into a paint box, a JPEG picture, or formatted text.
// A click hands the content's link to the click handler. Without content, or
// with content that cannot be shown, the banner stays empty.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "common/AdvertisingStream.h"
#include "dialogs/BannerAnimation.h"
#include "platform/forms/Forms.h"

namespace pelmora {

class TEmbeddedBannerForm : public forms::TForm {
 public:
  using TBannerRequestEvent =
      std::function<bool(const AdvertisingRequest& Request, TAdvertisingOutputData& Reply)>;
  using TBannerClickEvent = std::function<void(const std::string& Link)>;

  // Line height of the banner's text, as the forms layer measures a label
  // in its default font.
  static constexpr int kTextLineHeight = 13;

  TEmbeddedBannerForm();

  void SetRequestHandler(TBannerRequestEvent handler) { FOnRequest = std::move(handler); }
  void SetClickHandler(TBannerClickEvent handler) { FOnClick = std::move(handler); }
  void SetRequestedSize(int width, int height);
  int RequestedWidth() const { return FRequestedWidth; }
  int RequestedHeight() const { return FRequestedHeight; }
  // What the banner sends with every request.
  AdvertisingRequest Request() const;

  // Asks for content and shows it.
  void RefreshBanner();
  // Why the last content could not be shown; empty when it was.
  const std::string& ContentError() const { return FContentError; }
  const TBannerAnimation& Animation() const { return FAnimation; }

  forms::TPanel& BannerPanel;
  forms::TImage& BannerImage;
  forms::TFormattedLabel& BannerLabel;
  forms::TPaintBox& BannerPaintBox;
  forms::TTimer& AnimationTimer;

 private:
  // Shows the content of the reply and answers its height; nothing when it
  // cannot be shown.
  std::optional<int> ShowContent(const TAdvertisingOutputData& reply);
  int ShowText(const std::vector<std::uint8_t>& content);
  void ShowPicture(forms::TControl& target, pictures::TPicture picture, std::string name,
                   bool loop);
  void ShowOnly(forms::TControl* control);
  void AdaptHeight(int contentHeight);
  // Spreads the panel and the content controls over the whole banner.
  void Arrange();

  void BannerClick(forms::TComponent& Sender);
  void BannerPaintBoxPaint(forms::TComponent& Sender, forms::TCanvas& Canvas);
  void AnimationFrame(const forms::TBitmap& Frame);

  TBannerRequestEvent FOnRequest;
  TBannerClickEvent FOnClick;
  int FRequestedWidth = 0;
  int FRequestedHeight = 0;
  std::map<const forms::TComponent*, std::string> FLinks;
  std::string FContentError;
  forms::TControl* FAnimationTarget = nullptr;
  TBannerAnimation FAnimation;
};

// Creates the banner inside the host (which owns it), takes over the host's
// show event (the banner refreshes, then the host's own handler runs), sizes
// and aligns it and shows it.
TEmbeddedBannerForm& AttachBanner(forms::TForm& host, int width, int height,
                                  TEmbeddedBannerForm::TBannerClickEvent onClick,
                                  TEmbeddedBannerForm::TBannerRequestEvent onRequest,
                                  forms::TAlign alignment);

}  // namespace pelmora
