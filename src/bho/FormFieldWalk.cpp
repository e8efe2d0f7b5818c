/*
 * Keeps a form's field list in form order: input, select and textarea elements, leaving out hidden
 * inputs. The list is rebuilt whenever the document's mutation count has moved since the last
 * walk. AfterWrite adopts the filler's own changes as seen, so they do not force a rebuild, unless
 * the write may have run page code. WriteRunsPageCode decides that case.
 */
#include "bho/FormFieldWalk.h"

#include "bho/ElementAttributes.h"
#include "bho/RequireInterface.h"
#include "bho/SelectFilling.h"
#include "platform/dom/InputElement.h"
#include "platform/dom/SelectElement.h"

namespace pelmora::bho {

namespace {

bool IsFieldTag(const std::u16string& tag) {
  return tag == u"input" || tag == u"select" || tag == u"textarea";
}

bool IsHiddenInput(const com::ComPtr<dom::IHTMLElement>& element) {
  auto input = element.query<dom::IHTMLInputElement>();
  return input && AsciiLowerCase(input->Type()) == u"hidden";
}

}  // namespace

// The document is taken once, here. Without one, Stale is always true and every FieldAt walks
// again.
TFormFieldWalk::TFormFieldWalk(com::ComPtr<dom::IHTMLFormElement> form)
    : form_(std::move(form)), document_(RequireInterface<dom::IHTMLElement>(form_)->Document()) {}

// Positions index the filtered list, not form_->Item. A position out of range answers null.
com::ComPtr<dom::IHTMLElement> TFormFieldWalk::FieldAt(std::int32_t position) {
  if (Stale()) Walk();
  if (position < 0 || static_cast<std::size_t>(position) >= fields_.size()) return {};
  return fields_[static_cast<std::size_t>(position)];
}

// A change in the count is kept as seen after a write that runs no page code. For example, a count
// of 10 at the walk that a text write moves to 11 becomes the new mark, so the cached list is
// kept. A write that may run page code forces the next FieldAt to walk again.
void TFormFieldWalk::AfterWrite(bool mayRunPageCode) {
  if (!walked_ || !document_) return;
  std::uint64_t now = document_->MutationCount();
  if (now == mutationCount_) return;
  if (mayRunPageCode) {
    walked_ = false;
  } else {
    mutationCount_ = now;
  }
}

bool TFormFieldWalk::Stale() {
  return !walked_ || !document_ || document_->MutationCount() != mutationCount_;
}

void TFormFieldWalk::Walk() {
  // walked_ is cleared first, so a walk that fails partway leaves the list stale. The count is
  // read before the loop, so changes made during the walk show up as stale next time.
  walked_ = false;
  fields_.clear();
  if (document_) mutationCount_ = document_->MutationCount();
  std::int32_t length = form_->Length();
  for (std::int32_t i = 0; i < length; ++i) {
    com::ComPtr<dom::IHTMLElement> element = form_->Item(i);
    if (!element || !IsFieldTag(AsciiLowerCase(element->TagName())) || IsHiddenInput(element))
      continue;
    fields_.push_back(std::move(element));
  }
  walked_ = true;
}

// Clicked check boxes and radio buttons always count as running page code. A list counts only with
// a change handler, and other elements only with an onpropertychange handler. A failure while
// checking counts as running page code.
bool WriteRunsPageCode(const com::ComPtr<dom::IHTMLElement>& element) {
  try {
    if (auto input = element.query<dom::IHTMLInputElement>()) {
      std::u16string type = AsciiLowerCase(input->Type());
      if (type == u"checkbox" || type == u"radio") return true;
    }
    if (auto select = element.query<dom::IHTMLSelectElement>()) return HasChangeHandler(select);
    return !element->EventHandler(u"onpropertychange").isEmptyOrNull();
  } catch (const std::exception&) {
    return true;  // when in doubt, walk again
  }
}

}  // namespace pelmora::bho
