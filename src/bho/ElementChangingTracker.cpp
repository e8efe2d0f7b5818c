/*
 * Watches bound form elements and removes an element's binding mark when the user changes it.
 * TrackElementChange creates a sink and keeps it in the tracker only when it connects to an input,
 * text area or select. Connect then numbers the element with the tracker's next SinkID. A value
 * change compares the current value with the value at connection; a selection change unmarks at
 * once. Unmarking goes through MarkFieldBinding, which asks the tracker to untrack the element;
 * the tracker finds the sink by its SinkID and disconnects it.
 */
#include "bho/ElementChangingTracker.h"

#include <charconv>

#include "bho/ElementAttributes.h"
#include "bho/RequireInterface.h"
#include "common/ErrorReport.h"
#include "common/FillingSiteCodes.h"
#include "platform/com/WideText.h"
#include "platform/dom/Events.h"
#include "platform/dom/InputElement.h"
#include "platform/dom/TextAreaElement.h"

namespace pelmora::bho {

namespace {

// Inputs answer their value directly; any element that is not an input is read as a text area
// through RequireInterface.
std::u16string CurrentValue(const com::ComPtr<dom::IHTMLElement>& element) {
  if (auto input = element.query<dom::IHTMLInputElement>()) return input->Value();
  return RequireInterface<dom::IHTMLTextAreaElement>(element)->Value();
}

}  // namespace

// The attribute may come back as a number, as Connect sets it, or as text. Text counts only when
// all of it parses: "12" gives 12, while "12a" or "" give -1.
std::int32_t SinkIdOf(const com::Variant& attribute) {
  switch (attribute.type()) {
    case com::VarType::Int32:
      return attribute.asInt32();
    case com::VarType::String: {
      std::string text = com::ToUtf8(attribute.asString());
      std::int32_t id = -1;
      auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
      return error == std::errc() && end == text.data() + text.size() ? id : -1;
    }
    default:
      return -1;
  }
}

TElementChangingSink::TElementChangingSink(TElementChangingTracker& tracker) : tracker_(tracker) {}

TElementChangingSink::~TElementChangingSink() { Disconnect(); }

bool TElementChangingSink::Connect(const com::ComPtr<dom::IHTMLElement>& element,
                                   std::int32_t& lastSinkId) {
  bool connected = false;
  try {
    Guarded(site::kSinkConnect, [&] {
      // Dropping any earlier connection first keeps one sink on at most one element.
      Disconnect();
      std::u16string tag = AsciiLowerCase(element->TagName());
      // The sink disconnects on destruction, so the event sink never outlives it connected.
      auto forward = [this](void (TElementChangingSink::*reaction)()) {
        return [this, reaction](std::span<com::Variant>) {
          (this->*reaction)();
          return com::Variant();
        };
      };
      com::ComPtr<dom::TEventSink> events;
      if (tag == u"input" || tag == u"textarea") {
        // The value is taken before events connect, so only a later value that differs from it
        // counts as a change.
        InitialValue = CurrentValue(element);
        bool input = tag == u"input";
        events = dom::MakeEventSink(input ? dom::DIID_HTMLInputTextElementEvents
                                          : dom::DIID_HTMLTextContainerEvents);
        // A property change may concern any property, so ValueChanged compares values before
        // unmarking.
        events->Route(dom::DISPID_ONPROPERTYCHANGE,
                      forward(input ? &TElementChangingSink::InputChanged
                                    : &TElementChangingSink::TextAreaChanged));
      } else if (tag == u"select") {
        events = dom::MakeEventSink(dom::DIID_HTMLSelectElementEvents);
        events->Route(dom::DISPID_ONCHANGE, forward(&TElementChangingSink::SelectionChanged));
      }
      // Any other tag leaves events null. ElementEvents and element_ are set only on a successful
      // connection.
      if (events && events->Connect(element)) {
        ElementEvents = events;
        element_ = element;
        connected = true;
      }
    });
  } catch (const std::exception&) {
    return false;
  }
  // The number is written outside the first try, so a failed write does not undo a working
  // connection.
  if (!connected) return false;
  try {
    // The counter is pre-incremented: with LastSinkId 0, the first element gets 1 and LastSinkId
    // becomes 1.
    element->SetAttribute(kSinkIdAttribute, com::Variant(++lastSinkId));
  } catch (const std::exception&) {
    // Still watched; only finding it again by number fails.
  }
  return true;
}

void TElementChangingSink::Disconnect() {
  if (!ElementEvents) return;
  // ElementEvents is emptied before the event sink disconnects. From then on Connected() is false,
  // and a second Disconnect returns at once.
  auto events = std::move(ElementEvents);
  element_.reset();
  events->Disconnect();
}

bool TElementChangingSink::Connected() const { return ElementEvents && ElementEvents->Connected(); }

std::int32_t TElementChangingSink::GetSinkId() const {
  return Guarded(site::kSinkGetSinkId, [&] {
    if (!Connected()) return -1;
    // The attribute is read afresh on each call, so the answer follows the element's current
    // SinkID.
    return SinkIdOf(element_->GetAttribute(kSinkIdAttribute));
  });
}

void TElementChangingSink::InputChanged() { ValueChanged(site::kInputChangeReaction); }

void TElementChangingSink::TextAreaChanged() { ValueChanged(site::kTextAreaChangeReaction); }

void TElementChangingSink::ValueChanged(int siteCode) {
  Guarded(siteCode, [&] {
    if (!Connected()) return;
    // A property change that leaves the value as it was at connection keeps the mark.
    if (CurrentValue(element_) != InitialValue) RemoveMark();
  });
}

void TElementChangingSink::SelectionChanged() {
  Guarded(site::kSelectChangeReaction, [&] {
    if (Connected()) RemoveMark();
  });
}

void TElementChangingSink::RemoveMark() {
  // Unmarking untracks first, which disconnects this very sink.
  com::ComPtr<dom::IHTMLElement> element = element_;
  // An empty profile field means unmark. The local copy keeps the element alive after Disconnect
  // resets element_.
  MarkFieldBinding(element, u"", &tracker_);
}

void TrackElementChange(TElementChangingTracker& tracker,
                        const com::ComPtr<dom::IHTMLElement>& element) {
  Guarded(site::kTrackElementChange, [&] {
    auto sink = std::make_unique<TElementChangingSink>(tracker);
    // A sink that fails to connect is destroyed here and takes no number.
    if (sink->Connect(element, tracker.LastSinkId)) tracker.Sinks.push_back(std::move(sink));
  });
}

void UntrackElement(TElementChangingTracker& tracker,
                    const com::ComPtr<dom::IHTMLElement>& element) {
  Guarded(site::kUntrackElement, [&] {
    std::int32_t id = SinkIdOf(element->GetAttribute(kSinkIdAttribute));
    // Elements never numbered, or whose SinkID does not parse, are skipped.
    if (id < 0) return;
    // Only the first sink with the same number is disconnected, and it stays in Sinks.
    // Disconnected sinks answer -1, so they never match again.
    for (auto& sink : tracker.Sinks) {
      if (sink->GetSinkId() == id) {
        sink->Disconnect();
        return;
      }
    }
  });
}

}  // namespace pelmora::bho

namespace pelmora::bho {

void TElementChangingTracker::UntrackElement(const com::ComPtr<dom::IHTMLElement>& element) {
  // The overrides forward to the free functions; the bho:: qualification keeps them from calling
  // themselves.
  bho::UntrackElement(*this, element);
}

void TElementChangingTracker::TrackElementChange(const com::ComPtr<dom::IHTMLElement>& element) {
  bho::TrackElementChange(*this, element);
}

}  // namespace pelmora::bho
