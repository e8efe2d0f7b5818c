/*
 * Fills a transit card from a page form: the form is read into page fields by the vector overload,
 * whose members are then moved, in order, into the card's field list.
 */
#include "bho/CardFields.h"

namespace pelmora::bho {

std::int32_t ReadFormFields(const ComPtr<dom::IHTMLFormElement>& form,
                            const ComPtr<dom::IHTMLElement>& submit, TTransitFormCard& card) {
  std::vector<TPageField> fields;
  std::int32_t clicked = ReadFormFields(form, submit, fields);
  // Clearing first leaves the card with only this form's fields.
  card.Fields.clear();
  card.Fields.reserve(fields.size());
  for (TPageField& field : fields) {
    card.Fields.push_back({field.Position, std::move(field.Name), std::move(field.Tag),
                           std::move(field.FieldType), std::move(field.ProfileField),
                           std::move(field.Value), field.ValueKind, std::move(field.Alternatives)});
  }
  // The index of the clicked field comes unchanged from the vector overload.
  return clicked;
}

}  // namespace pelmora::bho
