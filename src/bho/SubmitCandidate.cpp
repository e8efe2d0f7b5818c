/*
 * Makes one pass over the page's forms, skipping inactive ones and those that score 0, and keeps
 * the highest score and whether another form equals it.
 */
#include "bho/SubmitCandidate.h"

namespace pelmora::bho {

TSubmitChoice ChooseSubmitCandidate(TPageFormSet& forms) {
  TFormItem* best = nullptr;
  bool tie = false;
  for (const auto& item : forms) {
    if (!item->Active() || item->MatchScore == 0) continue;
    if (!best || item->MatchScore > best->MatchScore) {
      best = item.get();
      tie = false;
    } else if (item->MatchScore == best->MatchScore) {
      tie = true;
    }
  }
  if (!best) return {};
  if (tie) return {nullptr, kSubmitTieNotice};
  if (!best->FilledCompletely()) return {nullptr, kSubmitIncompleteNotice};
  return {best, u""};
}

}  // namespace pelmora::bho
