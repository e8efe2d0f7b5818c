#include "bho/RequireInterface.h"
#include "bho/SelectFilling.h"
#include "common/ErrorReport.h"
#include "common/FillingSiteCodes.h"

namespace pelmora::bho {

namespace {

bool IsSetHandler(const com::Variant& handler) {
  if (handler.isEmptyOrNull()) return false;
  return handler.type() != com::VarType::String || !handler.asString().empty();
}

// Runs the list's change handler as its click handler, so the page sees the
// programmatic selection as the user's. The saved click handler is put back
// even when the click fails.
void RunChangeHandler(const com::ComPtr<dom::IHTMLSelectElement>& select) {
  com::Variant onChange = select->OnChange();
  if (!IsSetHandler(onChange)) return;
  com::Variant savedClick = select->OnClick();
  if (savedClick.isEmpty()) savedClick = com::Null{};
  select->SetOnClick(onChange);
  try {
    RequireInterface<dom::IHTMLElement>(select)->Click();
  } catch (...) {
    select->SetOnClick(savedClick);
    throw;
  }
  select->SetOnClick(savedClick);
}

}  // namespace

bool HasChangeHandler(const com::ComPtr<dom::IHTMLSelectElement>& select) {
  return IsSetHandler(select->OnChange());
}

std::vector<com::ComPtr<dom::IHTMLOptionElement>> ListOptions(
    const com::ComPtr<dom::IHTMLSelectElement>& select) {
  std::vector<com::ComPtr<dom::IHTMLOptionElement>> options;
  std::int32_t length = select->Length();
  options.reserve(static_cast<std::size_t>(length > 0 ? length : 0));
  for (std::int32_t i = 0; i < length; ++i) {
    if (auto item = select->Item(i))
      options.push_back(RequireInterface<dom::IHTMLOptionElement>(item));
  }
  return options;
}

void SetOptionSelected(const com::ComPtr<dom::IHTMLSelectElement>& select,
                       const com::ComPtr<dom::IHTMLOptionElement>& option, bool selected,
                       bool fire) {
  Guarded(site::kSetOptionSelected, [&] {
    if (option->Selected() == selected) return;
    option->SetSelected(selected);
    if (!option->Selected() || !fire) return;
    try {
      RunChangeHandler(select);
    } catch (const std::exception&) {
      // The page's handler failing does not undo the selection.
    }
    // The handler may have changed the selection; the wanted option stays chosen.
    option->SetSelected(true);
  });
}

void ClearSelectElement(const com::ComPtr<dom::IHTMLSelectElement>& select) {
  Guarded(site::kClearSelectElement, [&] {
    for (const auto& option : ListOptions(select)) SetOptionSelected(select, option, false, false);
    select->SetValue(u"");
  });
}

}  // namespace pelmora::bho
