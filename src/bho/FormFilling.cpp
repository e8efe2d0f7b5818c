#include "bho/FormFilling.h"

#include "bho/FieldBinding.h"
#include "bho/FieldDescription.h"
#include "bho/FieldFilling.h"
#include "bho/FormFieldWalk.h"
#include "bho/RequireInterface.h"
#include "bho/SelectFilling.h"
#include "common/CommaText.h"
#include "common/ErrorReport.h"
#include "common/FillingSiteCodes.h"
#include "common/TransitMatch.h"

namespace pelmora::bho {

namespace {

const TTransitField* ClickedField(const TTransitFormCard& card) {
  if (card.ClickedField < 0 || static_cast<std::size_t>(card.ClickedField) >= card.Fields.size()) {
    return nullptr;
  }
  return &card.Fields[static_cast<std::size_t>(card.ClickedField)];
}

// Fills one page field from the card field whose tag, type and name it
// carries; false when they disagree or a list found no option to select.
// The walk is told of every write, so it knows whether it still holds.
bool FillPairedField(const com::ComPtr<dom::IHTMLElement>& element, const TFieldDescription& page,
                     const TTransitField& stored, TElementChangingTracker& tracker,
                     const TLexicon& lexicon, TFormFieldWalk& walk) {
  if (page.Tag != stored.Tag || page.Name != stored.Name) return false;
  std::vector<std::u16string> alternatives = ParseCommaText(stored.Alternatives);
  bool filled = false;
  bool fits = true;
  if (page.Tag == u"input") {
    if (page.Type != stored.FieldType) return false;
    // The card keeps its values for the fields it recorded, seen or not, but
    // a password goes only where the user sees it go.
    if (page.Type == u"password" && !element->IsVisibleToUser()) return false;
    // An input that takes no value (a button, a file) leaves the card complete.
    filled = FillInputElement(RequireInterface<dom::IHTMLInputElement>(element), stored.ValueKind,
                              stored.Value, alternatives);
  } else if (page.Tag == u"select") {
    filled = FillSelectElement(RequireInterface<dom::IHTMLSelectElement>(element), stored.ValueKind,
                               stored.Value, alternatives, lexicon);
    fits = filled;
  } else if (page.Tag == u"textarea") {
    filled = FillTextAreaElement(RequireInterface<dom::IHTMLTextAreaElement>(element),
                                 stored.ValueKind, stored.Value, alternatives);
  }
  walk.AfterWrite(WriteRunsPageCode(element));
  if (filled) {
    MarkFieldBinding(element, stored.ProfileField, &tracker);
    walk.AfterWrite(false);
  }
  return fits;
}

}  // namespace

TCardFillResult FillFormFromCard(const com::ComPtr<dom::IHTMLFormElement>& form,
                                 const TTransitFormCard& card, TElementChangingTracker& tracker,
                                 const TLexicon& lexicon) {
  return Guarded(site::kFillFormFromCard, [&] {
    TCardFillResult result;
    const TTransitField* clicked = ClickedField(card);
    TFormFieldWalk walk(form);
    for (const TTransitField& stored : card.Fields) {
      if (stored.Position < 0) continue;  // hidden inputs are never written
      com::ComPtr<dom::IHTMLElement> element = walk.FieldAt(stored.Position);
      if (!element) {
        result.Complete = false;
        continue;
      }
      TFieldDescription page = DescribeElement(element);
      if (!result.SubmitElement && clicked) {
        TTransitField probe;
        probe.Position = stored.Position;
        probe.Name = page.Name;
        probe.Tag = page.Tag;
        probe.FieldType = page.Type;
        probe.Value = page.Value;
        if (SameField(*clicked, probe, true)) result.SubmitElement = element;
      }
      if (!FillPairedField(element, page, stored, tracker, lexicon, walk)) result.Complete = false;
    }
    return result;
  });
}

}  // namespace pelmora::bho
