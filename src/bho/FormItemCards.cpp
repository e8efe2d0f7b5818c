/*
 * Builds a card from the item's form and applies a stored card back to it; building reads the
 * fields through ReadFormFields, applying picks the sign-in filler for a login card and
 * FillFormFromCard otherwise, then keeps the found submit element, the completeness and the card's
 * active state.
 */
#include "bho/FormFields.h"
#include "bho/FormFilling.h"
#include "bho/FormItem.h"
#include "bho/RequireInterface.h"
#include "bho/SignInFields.h"
#include "common/ErrorReport.h"
#include "common/FillingSiteCodes.h"
#include "common/LoginCard.h"
#include "platform/dom/Document.h"

namespace pelmora::bho {

namespace {

std::u16string DocumentCharset(const com::ComPtr<dom::IHTMLFormElement>& form) {
  try {
    return RequireInterface<dom::IHTMLElement>(form)->Document()->Charset();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

void TFormItem::BuildCard(TTransitFormCard& card, std::uint8_t flags) const {
  Guarded(site::kFormItemBuildCard, [&] {
    // Each flag bit keeps one part: flags 9 (cfUrl | cfHtml) fill Url and Html and leave Method
    // and Charset empty.
    card.Url = flags & cfUrl ? actionUrl_ : u"";
    card.Method = flags & cfMethod ? method_ : u"";
    card.Charset = flags & cfCharset && formElement_ ? DocumentCharset(formElement_) : u"";
    card.Html = flags & cfHtml && formElement_
                    ? RequireInterface<dom::IHTMLElement>(formElement_)->InnerHTML()
                    : u"";
    card.Active = active_;
    card.SysId = GetSysId();
    card.Fields.clear();
    card.ClickedField = -1;
    if (formElement_) card.ClickedField = ReadFormFields(formElement_, submitElement_, card.Fields);
  });
}

bool TFormItem::ApplyCard(IFillingAgent& agent, const TTransitFormCard& card) {
  return Guarded(site::kFormItemApplyCard, [&] {
    submitElement_.reset();
    TCardFillResult result = IsLoginCard(card)
                                 ? FillSignInForm(formElement_, card, changeTracker_)
                                 : FillFormFromCard(formElement_, card, changeTracker_, agent.Lexicon());
    submitElement_ = result.SubmitElement;
    filledCompletely_ = result.Complete;
    // Becoming active deactivates the set's other items; turning an active item inactive drops the
    // submit element just found.
    SetActive(card.Active);
    return filledCompletely_;
  });
}

}  // namespace pelmora::bho
