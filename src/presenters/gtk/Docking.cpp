#include "presenters/gtk/Docking.h"

namespace pelmora::gtk {

forms::TPoint DockedPlace(const forms::TRect& browser, int barHeight, const forms::TRect& screen) {
  int above = browser.Top - barHeight;
  return {browser.Left, above >= screen.Top ? above : browser.Top};
}

}  // namespace pelmora::gtk
