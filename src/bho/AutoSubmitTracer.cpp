/*
 * Decides whether an automatic action may run and tracks the chain it belongs to. AddAction
 * refuses a repeat of any held action other than a refresh, and NoteNavigation ends the chain once
 * a navigation leaves the last action's target.
 */
#include "bho/AutoSubmitTracer.h"

#include <algorithm>

#include "bho/TextNormalization.h"

namespace pelmora::bho {

bool TAutoSubmitTracer::AddAction(const WideString& pageKey, const WideString& targetUrl,
                                  const WideString& signature, std::uint8_t kind) {
  if (kind != akRefresh) {
    // Items of an ended chain still count until the next action replaces them.
    bool repeated = std::any_of(items_.begin(), items_.end(), [&](const TAutoSubmitItem& item) {
      return item.PageKey == pageKey && item.Kind == kind && item.TargetUrl == targetUrl &&
             item.Signature == signature;
    });
    if (repeated) return false;
  }
  // A new chain starts here: the ended chain's items were kept only for the repeat check above and
  // are dropped now.
  if (!chainActive_) items_.clear();
  items_.push_back(TAutoSubmitItem{kind, signature, pageKey, targetUrl});
  chainActive_ = true;
  return true;
}

void TAutoSubmitTracer::NoteNavigation(const WideString& url) {
  if (chainActive_ && !ContinuesChain(url)) chainActive_ = false;
}

bool TAutoSubmitTracer::ContinuesChain(const WideString& url) const {
  if (items_.empty()) return false;
  const TAutoSubmitItem& last = items_.back();
  switch (last.Kind) {
    case akSubmitGet:
    case akSubmitOther:
      // A submitted form's target gains the query of its data.
      return NormalizeUrl(url) == last.TargetUrl;
    case akReplayClick:
    case akRefresh:
      // Refresh and click targets are compared exactly, with no normalization.
      return url == last.TargetUrl;
    // A mail link, or any unknown kind, has no target to follow, so the next navigation always
    // ends the chain.
    default:
      return false;
  }
}

}  // namespace pelmora::bho
