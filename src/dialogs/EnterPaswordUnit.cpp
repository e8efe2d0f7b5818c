/*
 * Sets up the modal password prompt: a masked edit, a drawn padlock, and OK and Cancel buttons
 * that set the modal result. TakePassword moves the typed secret out of the edit and trims blanks
 * from it. The hide handler empties the edit whenever the prompt closes without OK.
 */
#include "dialogs/EnterPaswordUnit.h"

#include <cstdint>

namespace pelmora {

using namespace forms;

namespace {

constexpr int kPictureSize = 24;

// A padlock: a shackle over a body with a keyhole, on a clear background.
TBitmap PadlockPicture() {
  constexpr std::uint32_t kClear = 0x00000000;
  constexpr std::uint32_t kMetal = 0xFF7A7A7A;
  constexpr std::uint32_t kBody = 0xFFD4A017;
  constexpr std::uint32_t kHole = 0xFF3B2A05;
  TBitmap picture{kPictureSize, kPictureSize,
                  std::vector<std::uint32_t>(kPictureSize * kPictureSize, kClear), "padlock"};
  auto put = [&](int x, int y, std::uint32_t colour) {
    picture.Pixels[y * kPictureSize + x] = colour;
  };
  for (int y = 2; y < 11; ++y) {
    for (int x : {6, 7, 16, 17}) put(x, y, kMetal);
  }
  for (int x = 6; x < 18; ++x) put(x, 2, kMetal), put(x, 3, kMetal);
  for (int y = 11; y < 22; ++y)
    for (int x = 3; x < 21; ++x) put(x, y, kBody);
  for (int y = 14; y < 19; ++y) put(11, y, kHole), put(12, y, kHole);
  return picture;
}

// Every code unit up to U+0020 counts as blank, so tabs, CR, LF and NUL are trimmed as well as
// spaces.
bool IsBlank(char16_t c) { return c <= u' '; }

}  // namespace

TEnterPasswordForm::TEnterPasswordForm()
    : TForm("EnterPasswordForm"),
      Image1(Add<TImage>("Image1")),
      Label1(Add<TLabel>("Label1")),
      PasswordEdit(Add<TEdit>("PasswordEdit")),
      OKButton(Add<TButton>("OKButton")),
      CancelButton(Add<TButton>("CancelButton")) {
  SetCaption(u"Enter password");
  SetBorderStyle(TFormBorderStyle::bsSingle);
  SetBorderIcons(0);
  SetClientSize(384, 72);
  SetPosition(TPosition::poDesktopCenter);
  SetActiveControl(&PasswordEdit);

  Image1.SetBounds({352, 8, kPictureSize, kPictureSize});
  Image1.SetPicture(PadlockPicture());
  Label1.SetCaption(u"Password:");
  Label1.SetBounds({8, 12, 53, 13});
  PasswordEdit.SetBounds({72, 8, 272, 21});
  PasswordEdit.SetPasswordChar(u'*');
  OKButton.SetCaption(u"Ok");
  OKButton.SetBounds({188, 40, 75, 25});
  OKButton.SetDefault(true);
  OKButton.SetModalResult(mrOk);
  CancelButton.SetCaption(u"Cancel");
  CancelButton.SetBounds({269, 40, 75, 25});
  CancelButton.SetCancel(true);
  CancelButton.SetModalResult(mrCancel);

  OnHide = [this](TComponent& sender) { FormHide(sender); };
}

TSecretText TEnterPasswordForm::TakePassword() {
  TSecretText typed = PasswordEdit.TakeText();
  std::u16string_view text = typed.View();
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  // Nothing to trim: the taken secret is handed back as it is.
  if (first == 0 && last == text.size()) return typed;
  // "  abc\t" gives first 2 and last 5, so the answer is "abc". An all-blank entry ends with first
  // equal to last and gives an empty answer.
  return TSecretText(std::u16string(text.substr(first, last - first)));
}

void TEnterPasswordForm::FormHide(TComponent&) {
  // Any close other than OK takes the text out of the edit and drops it.
  if (ModalResult() != mrOk && !PasswordEdit.Text().empty()) PasswordEdit.TakeText();
}

}  // namespace pelmora
