#pragma once
// Watching fields marked as bound to a profile field: the user's first real
// change of such a field removes its mark. One sink per marked element,
// collected in the tracker each page form item owns. A sink finds its element
// again through the expando attribute "SinkID", a number unique within its
// tracker.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bho/FieldBinding.h"
#include "platform/dom/Element.h"
#include "platform/dom/EventSink.h"

namespace pelmora::bho {

class TElementChangingTracker;

inline constexpr const char16_t* kSinkIdAttribute = u"SinkID";

class TElementChangingSink {
 public:
  explicit TElementChangingSink(TElementChangingTracker& tracker);
  ~TElementChangingSink();
  TElementChangingSink(const TElementChangingSink&) = delete;
  TElementChangingSink& operator=(const TElementChangingSink&) = delete;

  // Watches the element's value (inputs, text areas) or selection (lists);
  // on success numbers it with the tracker's next "SinkID". False when no
  // event sink could be connected (any other tag, or no connection point).
  bool Connect(const com::ComPtr<dom::IHTMLElement>& element, std::int32_t& lastSinkId);
  void Disconnect();
  bool Connected() const;
  // The watched element's "SinkID", or -1 when disconnected or unnumbered.
  std::int32_t GetSinkId() const;

  std::u16string InitialValue;  // the value when the sink was connected

 private:
  void InputChanged();
  void TextAreaChanged();
  void ValueChanged(int siteCode);
  void SelectionChanged();
  void RemoveMark();

  TElementChangingTracker& tracker_;
  com::ComPtr<dom::TEventSink> ElementEvents;
  com::ComPtr<dom::IHTMLElement> element_;
};

class TElementChangingTracker : public IBindingTracker {
 public:
  TElementChangingTracker() = default;
  TElementChangingTracker(const TElementChangingTracker&) = delete;
  TElementChangingTracker& operator=(const TElementChangingTracker&) = delete;
  ~TElementChangingTracker() = default;

  // What binding marks ask of the tracker (the functions below).
  void UntrackElement(const com::ComPtr<dom::IHTMLElement>& element) override;
  void TrackElementChange(const com::ComPtr<dom::IHTMLElement>& element) override;

  // Disconnected sinks stay until the tracker goes.
  std::vector<std::unique_ptr<TElementChangingSink>> Sinks;
  std::int32_t LastSinkId = 0;  // the last number given out; numbers start at 1
};

// Adds a sink for the element; dropped at once when it could not connect.
void TrackElementChange(TElementChangingTracker& tracker,
                        const com::ComPtr<dom::IHTMLElement>& element);
// Disconnects the sink that watches the element (found by its "SinkID").
void UntrackElement(TElementChangingTracker& tracker,
                    const com::ComPtr<dom::IHTMLElement>& element);

// A "SinkID" attribute value as a number; -1 when missing, null or not a number.
std::int32_t SinkIdOf(const com::Variant& attribute);

}  // namespace pelmora::bho
