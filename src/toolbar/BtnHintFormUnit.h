#pragma once
// The small popup in which the toolbar shows a button's hint. The band
// form sets the label's text, the size and the place before each showing.
#include "platform/forms/Forms.h"

namespace pelmora {

class TBtnHintForm : public forms::TForm {
 public:
  TBtnHintForm();

  forms::TShape& Shape1;
  forms::TLabel& HintLabel;
};

}  // namespace pelmora
