// Events of elements and the browser's default actions of a click.
#include "engines/native/Browser.h"
#include "engines/native/Document.h"
#include "engines/native/Element.h"
#include "engines/native/FormSubmission.h"
#include "platform/dom/EventHandler.h"
#include "platform/dom/Events.h"

namespace pelmora::native {

namespace {

// Maps an event type to the dispatch id its sinks receive; unlisted types get DISPID_UNKNOWN.
com::DISPID EventId(std::u16string_view type) {
  if (type == u"click") return dom::DISPID_ONCLICK;
  if (type == u"mousedown") return dom::DISPID_ONMOUSEDOWN;
  if (type == u"mouseup") return dom::DISPID_ONMOUSEUP;
  if (type == u"change") return dom::DISPID_ONCHANGE;
  if (type == u"submit") return dom::DISPID_ONSUBMIT;
  if (type == u"reset") return dom::DISPID_ONRESET;
  if (type == u"propertychange") return dom::DISPID_ONPROPERTYCHANGE;
  if (type == u"focus") return dom::DISPID_ONFOCUS;
  if (type == u"blur") return dom::DISPID_ONBLUR;
  return com::DISPID_UNKNOWN;
}

// The order in which FireOwnSinks tries an element's event interfaces.
const com::IID* const kElementEventInterfaces[] = {
    &dom::DIID_HTMLElementEvents, &dom::DIID_HTMLFormElementEvents,
    &dom::DIID_HTMLInputTextElementEvents, &dom::DIID_HTMLSelectElementEvents,
    &dom::DIID_HTMLTextContainerEvents};

}  // namespace

// One sink returning false clears goOn, but the remaining interfaces still fire.
void TElement::FireOwnSinks(com::DISPID id, bool& goOn) {
  if (!points_) return;
  for (const com::IID* iid : kElementEventInterfaces)
    if (auto* point = points_->Get(*iid))
      if (!point->Fire(id)) goOn = false;
}

// The path is snapshotted with strong references, so handlers that detach or release nodes cannot
// free them mid-walk. Because a handler may close the page, Closed is checked around each step.
// For a click on a span inside a div, the span is visited, then the div and further ancestors,
// then the document sinks; CancelBubble stops the walk after the current node. The result is false
// if any handler or sink returned false or the event was cancelled.
bool TElement::FireEvent(std::u16string_view type, bool bubbles) {
  ComPtr<TDocument> document(&LiveDocument());
  auto event = com::MakeObject<TEventObj>(ComPtr<TElement>(this), std::u16string(type));
  std::vector<ComPtr<TElement>> path{ComPtr<TElement>(this)};
  if (bubbles)
    for (TElement* up = parent_; up; up = up->parent_) path.emplace_back(up);
  com::DISPID id = EventId(type);
  auto handlerName = u"on" + std::u16string(type);
  bool goOn = true;
  // The event object stays pushed on the window while handlers run and is popped once they are
  // done.
  document->WindowObject().PushEvent(event);
  for (auto& node : path) {
    if (document->Closed()) break;
    if (!dom::CallEventHandler(node->EventHandler(handlerName))) goOn = false;
    if (document->Closed()) break;
    node->FireOwnSinks(id, goOn);
    if (event->CancelBubble()) break;
  }
  if (bubbles && !event->CancelBubble() && !document->Closed() && !document->FireDocumentSinks(id))
    goOn = false;
  document->WindowObject().PopEvent();
  return goOn && !event->Cancelled();
}

void TElement::FirePropertyChange() { FireEvent(u"propertychange", false); }

void TElement::Click() {
  TDocument& document = LiveDocument();
  // Disabled listed controls ignore the click entirely; self keeps the element alive through the
  // handlers.
  if (IsListedControl() && IsDisabledControl()) return;
  ComPtr<TElement> self(this);
  bool checkable = Is(u"input") && (InputType() == u"checkbox" || InputType() == u"radio");
  // Check boxes and radio buttons change before the click event and go back
  // when a handler cancels it.
  std::vector<TElement*> checkedBefore;
  // All checked elements are snapshotted because checking a radio button can uncheck others in its
  // group. A radio button is always set, while a check box toggles.
  if (checkable) {
    for (TElement* element : document.AllElements())
      if (element->checked_) checkedBefore.push_back(element);
    SetCheckedState(InputType() == u"radio" ? true : !checked_);
    document.Changes().CheckedChanged();
  }
  // Taken from the snapshot, so it is the state before the toggle.
  bool wasChecked =
      std::find(checkedBefore.begin(), checkedBefore.end(), this) != checkedBefore.end();
  bool goOn = FireEvent(u"click", true);
  if (document.Closed()) return;
  if (checkable) {
    // On a cancelled click, this element is cleared and every element from the snapshot is
    // rechecked, without change events.
    if (!goOn) {
      SetCheckedState(false);
      for (TElement* element : checkedBefore) element->checked_ = true;
      document.Changes().CheckedChanged();
      return;
    }
    // Events fire only on a real change: clicking an already-checked radio button fires neither
    // propertychange nor change.
    if (wasChecked != checked_) {
      FirePropertyChange();
      if (!document.Closed()) FireEvent(u"change", true);
    }
    return;
  }
  if (goOn) DefaultClickAction();
}

// The checks run in order: submit controls, then reset controls, then links. A link's own target
// attribute wins even when empty; otherwise the document's base target applies.
void TElement::DefaultClickAction() {
  TDocument& document = LiveDocument();
  if (IsSubmitControl()) {
    if (TElement* form = FormOwner()) form->SubmitForm(this, true);
    return;
  }
  if ((Is(u"input") && InputType() == u"reset") || (Is(u"button") && ButtonType() == u"reset")) {
    if (TElement* form = FormOwner()) form->Reset();
    return;
  }
  if ((Is(u"a") || Is(u"area")) && HasAttribute(u"href")) {
    auto target = HasAttribute(u"target") ? Attr(u"target") : document.BaseTarget();
    if (TBrowser* browser = document.Browser()) browser->NavigateFromPage(Href(), target, {}, {});
  }
}

void TElement::SubmitForm(TElement* submitter, bool fireSubmitEvent) {
  // Strong references keep the page and the form alive while submit handlers run; a cancelled
  // submit or a closed page stops before the request is built.
  ComPtr<TDocument> document(&LiveDocument());
  ComPtr<TElement> self(this);
  if (fireSubmitEvent && (!FireEvent(u"submit", false) || document->Closed())) return;
  TFormRequest request = BuildFormRequest(*document, *this, submitter);
  if (TBrowser* browser = document->Browser())
    browser->NavigateFromPage(request.url, request.target, request.body, request.headers);
}

// Script submission fires no submit event and passes no submitter.
void TElement::Submit() { SubmitForm(nullptr, false); }

void TElement::Reset() {
  TDocument& document = LiveDocument();
  // The reset event can cancel. Each control then drops its script-set value, and inputs get their
  // checkedness back from the checked attribute.
  if (!FireEvent(u"reset", false) || document.Closed()) return;
  for (TElement* control : FormControls()) {
    control->value_.reset();
    if (control->Is(u"input")) control->checked_ = control->HasAttribute(u"checked");
    if (control->Is(u"select")) control->ResetSelection();
  }
  document.Changes().CheckedChanged();
}

}  // namespace pelmora::native
