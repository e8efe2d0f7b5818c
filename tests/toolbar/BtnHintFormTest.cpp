/*
 * Checks the hint popup through its text dump: a hidden, borderless tool window in the info
 * colour, filled by a shape, with its label at 3,3.
 */
#include <gtest/gtest.h>

#include "presenters/scripted/FormDump.h"
#include "toolbar/BtnHintFormUnit.h"

namespace pelmora {
namespace {

TEST(BtnHintForm, ATaskbarlessInfoColouredPopup) {
  TBtnHintForm form;
  EXPECT_EQ(scripted::DumpForm(form),
            "BtnHintForm: form at 0,0 104x43 color=clInfoBk client border=none tool-window hidden\n"
            "  Shape1: shape align=client brush=clInfoBk\n"
            "  HintLabel: label \"  Hint\\r\\n  comments  \" at 3,3 0x0 font-color=clInfoText\n");
}

}  // namespace
}  // namespace pelmora
