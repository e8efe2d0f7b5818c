#pragma once
// TFormItem: one HTML form of the page a browser window shows (frames
// included), kept by the page's form set across rescans. It knows its form
// element, the control that last submitted the form, the form's action URL
// and method, its page-wide number, whether it is the page's active form, how
// well a stored card matched it and whether the last card filled it
// completely. It hears the form's mouse-downs (to learn the submitting
// control) and submits, and owns the change tracker of the fields it marked.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bho/ElementChangingTracker.h"
#include "bho/FillingAgent.h"
#include "common/TransitRecords.h"
#include "platform/com/Guid.h"
#include "platform/dom/EventSink.h"
#include "platform/dom/FormElement.h"

namespace pelmora::bho {

class TPageFormSet;

// Bits of BuildCard's flags: which card parts are filled from the page.
enum TCardFlags : std::uint8_t {
  cfUrl = 1,
  cfMethod = 2,
  cfCharset = 4,
  cfHtml = 8,
};

inline constexpr const char16_t* kFormSysIdAttribute = u"FormSysID";

// Which of the user's profile values a profile fill may give a form. A
// form of the page's own origin gets whatever the manager answers for the
// page (a password too, where the user bound the field on that page); a
// frame of another origin, which the user agreed to fill, only values bound
// to no page, never a password.
enum class TProfileReach { OwnPage, ForeignFrame };

class TFormItem : public std::enable_shared_from_this<TFormItem> {
 public:
  using SubmitCallback = std::function<void(TFormItem& item)>;

  explicit TFormItem(TPageFormSet* collection = nullptr);
  ~TFormItem();
  TFormItem(const TFormItem&) = delete;
  TFormItem& operator=(const TFormItem&) = delete;

  // Binds the item to a FORM element (none unbinds) and reads its method.
  void AttachForm(const com::ComPtr<dom::IHTMLFormElement>& form);
  void SetActionUrl(const std::u16string& url);
  void SetOnSubmit(SubmitCallback callback) { onSubmit_ = std::move(callback); }
  // At most one item of a form set is active; becoming inactive forgets the
  // submitting control.
  void SetActive(bool active);
  com::ComPtr<dom::IHTMLElement> GetSubmitElement() const;
  // Clicks the submitting control when known, else submits the form itself.
  void Submit();
  // The GUID of the form's "FormSysID" attribute, or the zero GUID.
  com::Guid GetSysId() const;

  // Fills a card from the page; flags (TCardFlags) choose URL, method,
  // character set and HTML; the rest is always filled.
  void BuildCard(TTransitFormCard& card, std::uint8_t flags) const;
  // Fills the form from a stored card; answers (and keeps) whether every
  // positioned field was found and filled.
  bool ApplyCard(IFillingAgent& agent, const TTransitFormCard& card);
  // Fills single visible fields from any card of the set holding a field of
  // the same name, tag and type.
  void FillFromStoredFields(IFillingAgent& agent, const TTransitFormSet& set, bool onlyEmpty);
  // Asks the manager for each visible field's profile value (empty name: the
  // active profile) and fills it. A locked manager is met with the login
  // prompt only when askLogin (a fill the user asked for); false when the
  // manager stayed locked and nothing was filled.
  bool FillFromProfile(IFillingAgent& agent, const std::u16string& profile, bool onlyEmpty,
                       bool askLogin, TProfileReach reach = TProfileReach::OwnPage);
  // Empties the form's fields and removes their binding marks.
  void ClearFields();
  void DetachEvents();
  // Taken out of its set (the page was left, rescanned without it, or the
  // manager quit): it hears its form no more and belongs to no set.
  void Remove();
  bool Removed() const { return removed_; }

  const com::ComPtr<dom::IHTMLFormElement>& FormElement() const { return formElement_; }
  const std::u16string& ActionUrl() const { return actionUrl_; }
  const std::u16string& Method() const { return method_; }
  bool Active() const { return active_; }
  bool FilledCompletely() const { return filledCompletely_; }
  TElementChangingTracker& ChangeTracker() { return changeTracker_; }
  // The origin the form sends to (a javascript: action: its document's).
  std::u16string ActionOrigin() const;
  // Whether the form sends to the origin a card's form sent to (`cardUrl`,
  // a javascript: one taken as of this form's document), so the card may
  // fill it.
  bool SendsWhereCardSent(const std::u16string& cardUrl) const;

  bool Seen = false;            // found by the latest page scan
  std::int32_t FormId = 0;      // the form's "FormID" number
  std::u16string Origin;        // of the form's document (platform/win/Origins.h); empty: none
  std::int32_t MatchScore = 0;  // score of the stored card last applied

 private:
  com::Variant FormMouseDown();
  com::Variant FormSubmit();

  TPageFormSet* collection_;
  com::ComPtr<dom::IHTMLFormElement> formElement_;
  com::ComPtr<dom::IHTMLElement> submitElement_;
  com::ComPtr<dom::TEventSink> formEvents_;
  std::u16string actionUrl_;
  SubmitCallback onSubmit_;
  std::u16string method_ = u"click";
  TElementChangingTracker changeTracker_;
  bool active_ = false;
  bool filledCompletely_ = false;
  bool removed_ = false;
};

}  // namespace pelmora::bho
