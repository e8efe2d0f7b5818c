#pragma once
// The window of a document and the event object of the event being delivered.
#include <vector>

#include "engines/native/Element.h"
#include "platform/dom/Window.h"

namespace pelmora::native {

class TEventObj final : public com::Object<dom::IHTMLEventObj> {
 public:
  TEventObj(ComPtr<TElement> source, std::u16string type)
      : source_(std::move(source)), type_(std::move(type)) {}

  ComPtr<IHTMLElement> SrcElement() override;
  std::u16string Type() override { return type_; }
  Variant ReturnValue() override { return returnValue_; }
  void SetReturnValue(const Variant& value) override { returnValue_ = value; }
  void SetCancelBubble(bool cancel) override { cancelBubble_ = cancel; }
  // This browser runs no page script: its every event comes of its
  // caller's acts, which are the user's.
  bool IsTrusted() override { return true; }

  bool CancelBubble() const { return cancelBubble_; }
  bool Cancelled() const {
    return returnValue_.type() == com::VarType::Bool && !returnValue_.asBool();
  }

 private:
  ComPtr<TElement> source_;
  std::u16string type_;
  Variant returnValue_;
  bool cancelBubble_ = false;
};

class TWindow final : public com::Object<dom::IHTMLWindow2, com::IConnectionPointContainer> {
 public:
  explicit TWindow(DocumentLink document);

  // Makes the event current while it is delivered (events may nest).
  void PushEvent(ComPtr<TEventObj> event) { events_.push_back(std::move(event)); }
  void PopEvent() {
    if (!events_.empty()) events_.pop_back();
  }
  void FireLoad();
  void Close();

  ComPtr<dom::IHTMLDocument2> Document() override;
  ComPtr<dom::IHTMLEventObj> Event() override;
  std::u16string Name() override { return {}; }
  HRESULT FindConnectionPoint(const IID& iid, ComPtr<com::IConnectionPoint>* point) override;

 private:
  DocumentLink document_;
  std::vector<ComPtr<TEventObj>> events_;
  com::TConnectionPoints points_;
};

}  // namespace pelmora::native
