#pragma once
// The guard against endless loops of automatic actions. Every action the
// system starts by itself that leads to a navigation is entered here before
// it runs. While each navigation goes where the previous action pointed, the
// actions form one chain, and the same action may not occur twice in a chain.
#include <cstdint>
#include <vector>

#include "platform/com/Variant.h"

namespace pelmora::bho {

using com::WideString;

// The kinds of automatic action; the values travel nowhere but are fixed.
enum TAutoActionKind : std::uint8_t {
  akSubmitGet = 0,    // automatic submit of a form whose method is "get"
  akSubmitOther = 1,  // automatic submit of a form with any other method
  akReplayClick = 2,  // replay of a recorded click
  akMailLink = 3,     // automatic mail for a mail link
  akRefresh = 4,      // following a zero-delay refresh instruction
};

struct TAutoSubmitItem {
  std::uint8_t Kind = 0;
  WideString Signature;  // what the action acted on
  WideString PageKey;    // the page the action was started on
  WideString TargetUrl;  // where the action is expected to lead
};

class TAutoSubmitTracer {
 public:
  // True when the action may run (it is then entered); false when it would
  // repeat an action held by the tracer. Refresh actions are never refused.
  bool AddAction(const WideString& pageKey, const WideString& targetUrl,
                 const WideString& signature, std::uint8_t kind);
  // Told of every top-level navigation before it starts; a navigation that
  // does not go where the last action pointed ends the chain.
  void NoteNavigation(const WideString& url);
  // Forgets the held actions.
  void Clear() { items_.clear(); }

  bool ChainActive() const { return chainActive_; }
  const std::vector<TAutoSubmitItem>& Items() const { return items_; }

 private:
  bool ContinuesChain(const WideString& url) const;

  std::vector<TAutoSubmitItem> items_;
  bool chainActive_ = false;
};

}  // namespace pelmora::bho
