#include "presenters/gtk/Docking.h"

namespace pelmora::gtk {

TDockPlan PlanDocking(const forms::TRect& browser, int barHeight, const forms::TRect& screen,
                      bool maximized) {
  TDockPlan plan;
  int above = browser.Top - barHeight;
  if (maximized) {
    // The strip is the bar's height along the screen's top edge; the
    // window manager keeps the window (and any frame it draws) below it.
    plan.Bar = {browser.Left, screen.Top};
    plan.Reserve = true;
    return plan;
  }
  if (above >= screen.Top) {
    plan.Bar = {browser.Left, above};
    return plan;
  }
  int top = screen.Top + barHeight;
  int shift = top - browser.Top;
  int height = browser.Height - shift;
  if (height < kShortestBrowser) height = browser.Height;
  plan.Bar = {browser.Left, screen.Top};
  plan.Browser = forms::TRect{browser.Left, top, browser.Width, height};
  return plan;
}

}  // namespace pelmora::gtk
