/*
 * TEventObj carries one page event's data and what the sinks set on it. TWindow keeps a stack of
 * such events, whose top is what Event answers, and the connection points that sinks attach to. It
 * holds its TDocument by a raw pointer that Close clears, after which its document-facing calls
 * fail.
 */
#pragma once
// The window of a remote document and the event object of the page event
// being delivered to our sinks.
#include <vector>

#include "platform/com/ConnectionPoints.h"
#include "platform/com/Object.h"
#include "platform/dom/Window.h"

namespace pelmora::remote {

using com::ComPtr;
using com::Variant;

class TDocument;

// Source, type and trust are fixed at construction; only the return value and cancel-bubble change
// afterwards.
class TEventObj final : public com::Object<dom::IHTMLEventObj> {
 public:
  TEventObj(ComPtr<dom::IHTMLElement> source, std::u16string type, bool trusted)
      : source_(std::move(source)), type_(std::move(type)), trusted_(trusted) {}

  ComPtr<dom::IHTMLElement> SrcElement() override { return source_; }
  std::u16string Type() override { return type_; }
  Variant ReturnValue() override { return returnValue_; }
  void SetReturnValue(const Variant& value) override { returnValue_ = value; }
  void SetCancelBubble(bool cancel) override { cancelBubble_ = cancel; }
  bool IsTrusted() override { return trusted_; }

  bool CancelBubble() const { return cancelBubble_; }
  // True only when a sink set the return value to the boolean false; an empty or non-boolean value
  // means not cancelled.
  bool Cancelled() const {
    return returnValue_.type() == com::VarType::Bool && !returnValue_.asBool();
  }

 private:
  ComPtr<dom::IHTMLElement> source_;
  std::u16string type_;
  bool trusted_;
  Variant returnValue_;
  bool cancelBubble_ = false;
};

class TWindow final : public com::Object<dom::IHTMLWindow2, com::IConnectionPointContainer> {
 public:
  explicit TWindow(TDocument* document);

  // Events nest: an event pushed during another's delivery is what Event answers until it is
  // popped.
  void PushEvent(ComPtr<TEventObj> event) { events_.push_back(std::move(event)); }
  void PopEvent() {
    if (!events_.empty()) events_.pop_back();
  }
  void FireLoad();
  // The document went away.
  void Close();

  ComPtr<dom::IHTMLDocument2> Document() override;
  ComPtr<dom::IHTMLEventObj> Event() override;
  std::u16string Name() override { return {}; }
  com::HRESULT FindConnectionPoint(const com::IID& iid,
                                   ComPtr<com::IConnectionPoint>* point) override;

 private:
  // The window never deletes it; Close sets it to null.
  TDocument* document_;
  std::vector<ComPtr<TEventObj>> events_;
  com::TConnectionPoints points_;
};

}  // namespace pelmora::remote
