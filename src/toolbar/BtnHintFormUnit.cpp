/*
 * Builds the hint popup's look once: a borderless tool window of 104x43 filled by a shape in the
 * info background colour, with a label at (3, 3) in the info text colour holding placeholder text.
 */
#include "toolbar/BtnHintFormUnit.h"

namespace pelmora {

using namespace forms;

TBtnHintForm::TBtnHintForm()
    : TForm("BtnHintForm"), Shape1(Add<TShape>("Shape1")), HintLabel(Add<TLabel>("HintLabel")) {
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetBorderIcons(0);
  SetClientSize(104, 43);
  SetColor(clInfoBk);
  // A tool window never gets a taskbar button.
  SetToolWindow(true);

  Shape1.SetAlign(TAlign::alClient);
  Shape1.SetBrushColor(clInfoBk);
  HintLabel.SetCaption(u"  Hint\r\n  comments  ");
  HintLabel.SetLeft(3);
  HintLabel.SetTop(3);
  TFont font = HintLabel.Font();
  font.Color = clInfoText;
  HintLabel.SetFont(font);
}

}  // namespace pelmora
