/*
 * Builds the borderless banner form: a panel holding an image, a label and a paint box, with
 * exactly one of them visible for the current content. RefreshBanner asks the request handler for
 * a reply, and ShowContent decodes it into the matching control and records the reply's hint as
 * that control's link. Pictures go through TBannerAnimation, whose frames reach AnimationFrame and
 * either set the image or repaint the paint box. AdaptHeight then fits the banner or its host to
 * the content, and Arrange spreads the controls over the form on every resize.
 */
#include "dialogs/EmbeddedBannerUnit.h"

#include "dialogs/DialogText.h"
#include "platform/com/WideText.h"
#include "platform/pictures/GifDecoder.h"
#include "platform/pictures/JpegDecoder.h"

namespace pelmora {

using namespace forms;

TEmbeddedBannerForm::TEmbeddedBannerForm()
    : TForm("EmbeddedBannerForm"),
      BannerPanel(Add<TPanel>("BannerPanel")),
      BannerImage(BannerPanel.Add<TImage>("BannerImage")),
      BannerLabel(BannerPanel.Add<TFormattedLabel>("BannerLabel")),
      BannerPaintBox(BannerPanel.Add<TPaintBox>("BannerPaintBox")),
      AnimationTimer(AddComponent<TTimer>("AnimationTimer")),
      FAnimation(AnimationTimer, [this](const TBitmap& Frame) { AnimationFrame(Frame); }) {
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetBorderIcons(0);
  SetColor(clBtnFace);
  SetClientSize(496, 77);
  BannerPanel.SetAlign(TAlign::alClient);
  BannerPanel.SetColor(clWindow);
  // The panel stays hidden until RefreshBanner has content to show.
  BannerPanel.SetVisible(false);
  BannerImage.SetCenter(true);
  BannerLabel.SetAlignment(TAlignment::taCenter);
  BannerLabel.SetLayout(TTextLayout::tlCenter);
  for (TControl* content :
       {static_cast<TControl*>(&BannerImage), static_cast<TControl*>(&BannerLabel),
        static_cast<TControl*>(&BannerPaintBox)}) {
    content->SetAlign(TAlign::alClient);
    content->SetHandPointer(true);
    content->OnClick = [this](TComponent& Sender) { BannerClick(Sender); };
  }
  BannerPaintBox.OnPaint = [this](TComponent& Sender, TCanvas& Canvas) {
    BannerPaintBoxPaint(Sender, Canvas);
  };
  OnResize = [this](TComponent&) { Arrange(); };
  Arrange();
}

void TEmbeddedBannerForm::SetRequestedSize(int width, int height) {
  FRequestedWidth = width;
  FRequestedHeight = height;
  // Keeps the form's position. The stored size goes into every request and is the height
  // AdaptHeight falls back to.
  SetBounds({Left(), Top(), width, height});
}

AdvertisingRequest TEmbeddedBannerForm::Request() const {
  AdvertisingRequest request;
  // The request lists only the three picture kinds, together with the requested size.
  request.Include(TContentKind::GifPicture);
  request.Include(TContentKind::AnimatedGif);
  request.Include(TContentKind::JpegPicture);
  request.Width = FRequestedWidth;
  request.Height = FRequestedHeight;
  return request;
}

void TEmbeddedBannerForm::RefreshBanner() {
  FAnimation.Stop();
  FContentError.clear();
  TAdvertisingOutputData reply;
  // A missing handler, or a handler answering false, leaves the panel hidden and shows nothing.
  if (!FOnRequest || !FOnRequest(Request(), reply)) {
    BannerPanel.SetVisible(false);
    return;
  }
  reply.Content.SetPosition(0);
  const std::optional<int> height = ShowContent(reply);
  // The panel is shown only when ShowContent returned a height.
  BannerPanel.SetVisible(height.has_value());
  if (height) AdaptHeight(*height);
}

std::optional<int> TEmbeddedBannerForm::ShowContent(const TAdvertisingOutputData& reply) {
  const std::vector<std::uint8_t>& content = reply.Content.Bytes();
  TControl* target = nullptr;
  // A kind outside the switch keeps this height with no target, so the panel is shown with all
  // three controls hidden.
  int height = FRequestedHeight;
  try {
    switch (static_cast<TContentKind>(reply.ContentKind)) {
      case TContentKind::GifPicture:
      case TContentKind::AnimatedGif: {
        // Only the animated kind goes to the paint box and loops for ever; a plain GIF plays in
        // the image as its own loop count says.
        const bool paintBox = reply.ContentKind == std::uint8_t(TContentKind::AnimatedGif);
        target = paintBox ? static_cast<TControl*>(&BannerPaintBox) : &BannerImage;
        pictures::TPicture picture = pictures::DecodeGif(content);
        height = picture.Height;
        ShowPicture(*target, std::move(picture), "banner.gif", paintBox);
        break;
      }
      case TContentKind::JpegPicture: {
        target = &BannerImage;
        pictures::TPicture picture = pictures::DecodeJpeg(content);
        height = picture.Height;
        ShowPicture(*target, std::move(picture), "banner.jpg", false);
        break;
      }
      case TContentKind::TextLines:
        target = &BannerLabel;
        height = ShowText(content);
        break;
    }
  } catch (const com::Exception& error) {
    // Content that cannot be shown leaves the banner as empty as no content.
    FContentError = error.what();
    ShowOnly(nullptr);
    return std::nullopt;
  }
  ShowOnly(target);
  if (target) {
    // The link is recorded per control, and BannerClick looks it up by the clicked control.
    FLinks[target] = reply.Hint;
    target->SetHint(com::ToWide(reply.Hint));
  }
  return height;
}

void TEmbeddedBannerForm::ShowPicture(TControl& target, pictures::TPicture picture,
                                      std::string name, bool loop) {
  FAnimationTarget = &target;
  FAnimation.Start(std::move(picture), std::move(name), loop);
}

int TEmbeddedBannerForm::ShowText(const std::vector<std::uint8_t>& content) {
  const std::vector<std::u16string> lines = SplitLines(
      com::ToWide(std::string_view(reinterpret_cast<const char*>(content.data()), content.size())));
  std::u16string text;
  for (const std::u16string& line : lines) text += line + u"\r\n";
  // The label sizes itself to the text, then fills the panel again with the
  // text centred.
  BannerLabel.SetAlign(TAlign::alNone);
  BannerLabel.SetAutoSize(true);
  BannerLabel.SetCaption(text);
  const int height = static_cast<int>(lines.size()) * kTextLineHeight;
  BannerLabel.SetHeight(height);
  BannerLabel.SetAutoSize(false);
  BannerLabel.SetAlign(TAlign::alClient);
  BannerLabel.SetLayout(TTextLayout::tlCenter);
  Arrange();
  return height;
}

void TEmbeddedBannerForm::ShowOnly(TControl* control) {
  BannerImage.SetVisible(control == &BannerImage);
  BannerLabel.SetVisible(control == &BannerLabel);
  BannerPaintBox.SetVisible(control == &BannerPaintBox);
  // Clears the image whenever it is not the shown control, so an earlier picture cannot reappear.
  if (control != &BannerImage) BannerImage.SetPicture({});
  // An animation keeps running only when its own target is the control now shown.
  if (control != FAnimationTarget) FAnimation.Stop();
}

// A banner that fills its host makes the host grow to hold the content; any
// other banner grows itself, and returns to the requested height when the
// content is smaller again, so that the host never shrinks from showing to
// showing.
void TEmbeddedBannerForm::AdaptHeight(int contentHeight) {
  const int height = Height();
  if (Align() == TAlign::alClient) {
    if (height < contentHeight && Parent())
      Parent()->SetHeight(Parent()->Height() + contentHeight - height + 4);
    return;
  }
  // With requested height 60, content 90 gives 94. Later content 40 gives 60 again, unless the
  // banner is already lower than the content.
  if (height < contentHeight || contentHeight > FRequestedHeight)
    SetHeight(contentHeight + 4);
  else
    SetHeight(FRequestedHeight);
}

void TEmbeddedBannerForm::Arrange() {
  const TRect all{0, 0, Width(), Height()};
  BannerPanel.SetBounds(all);
  BannerImage.SetBounds(all);
  BannerPaintBox.SetBounds(all);
  // The label keeps its own bounds while ShowText sizes it.
  if (BannerLabel.Align() == TAlign::alClient) BannerLabel.SetBounds(all);
}

void TEmbeddedBannerForm::BannerClick(TComponent& Sender) {
  if (!FOnClick) return;
  auto link = FLinks.find(&Sender);
  // A control with no recorded link hands an empty string to the handler.
  FOnClick(link == FLinks.end() ? std::string() : link->second);
}

void TEmbeddedBannerForm::BannerPaintBoxPaint(TComponent&, TCanvas& Canvas) {
  const TBitmap& frame = FAnimation.Current();
  if (frame.Empty() || FAnimationTarget != &BannerPaintBox) return;
  // Centred across the box and drawn from its top: a box 496 wide and a frame 468 wide put the
  // frame at x 14.
  Canvas.Draw((BannerPaintBox.Width() - frame.Width) / 2, 0, frame);
}

void TEmbeddedBannerForm::AnimationFrame(const TBitmap& Frame) {
  // The image takes each frame as its picture. The paint box is only invalidated and draws
  // FAnimation.Current() in its paint handler.
  if (FAnimationTarget == &BannerImage)
    BannerImage.SetPicture(Frame);
  else
    BannerPaintBox.Invalidate();
}

TEmbeddedBannerForm& AttachBanner(TForm& host, int width, int height,
                                  TEmbeddedBannerForm::TBannerClickEvent onClick,
                                  TEmbeddedBannerForm::TBannerRequestEvent onRequest,
                                  TAlign alignment) {
  auto& banner = host.Add<TEmbeddedBannerForm>("EmbeddedBannerForm");
  banner.SetClickHandler(std::move(onClick));
  banner.SetRequestHandler(std::move(onRequest));
  // The earlier handler is captured by value, so it is the one that runs after the refresh. The
  // banner is captured by reference and is owned by the host.
  host.OnShow = [&banner, hostShow = host.OnShow](TComponent& Sender) {
    banner.RefreshBanner();
    if (hostShow) hostShow(Sender);
  };
  banner.SetRequestedSize(width, height);
  // Makes the banner the host's first child.
  host.SetChildIndex(banner, 0);
  banner.SetAlign(alignment);
  // Shown as a part of its host, never as a window of its own.
  banner.TControl::SetVisible(true);
  return banner;
}

}  // namespace pelmora
