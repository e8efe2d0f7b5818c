// The "Pelmora Bar" on a real desktop: flat buttons with the icon theme's
// faces, hot under the mouse and gray otherwise, a drop-down menu, and the
// bar docked to the top edge of its browser window, following it.
#include <gmock/gmock.h>

#include "platform/com/ClassObjects.h"
#include "presenters/gtk/Docking.h"
#include "presenters/gtk/GtkDesktop.h"
#include "toolbar/IEToolBandUnit.h"
#include "toolbar/MainIEToolBandFormUnit.h"
#include "toolbar/ToolbarFixture.h"

namespace pelmora {
namespace {

using namespace forms;
using namespace std::chrono_literals;
using com::ComPtr;
using ::testing::HasSubstr;
using ::testing::Not;

class GtkToolbar : public test::GtkPresenterTest {
 protected:
  void SetUp() override {
    test::GtkPresenterTest::SetUp();
    if (IsSkipped()) return;
    root = win::CreateWindowHandle(loop);
    rebar = win::CreateWindowHandle(loop);
    win::SetParentWindow(rebar, root);
    com::RegisterClassObject(
        CLASS_PMAgent, com::MakeObject<com::TComObjectFactory>(
                           CLASS_PMAgent, "PMAgent", "PMAgent Object",
                           com::Instancing::MultiInstance, com::ThreadingModel::Apartment,
                           [] { return com::MakeObject<TPMAgent>().query<com::IUnknown>(); }));
    browser->Publish(agent);
    agent->connected = true;
  }
  void TearDown() override {
    if (band) band->CloseDW(0);
    if (rebar) win::DestroyWindowHandle(rebar);
    if (root) win::DestroyWindowHandle(root);
    test::GtkPresenterTest::TearDown();
  }
  TDxIEToolBandForm& Bar() {
    band = com::MakeObject<TIEToolbar>();
    auto site = com::MakeObject<testing::TBandSite>(rebar, browser);
    EXPECT_EQ(band->SetSite(site.query<com::IUnknown>().get()), com::S_OK);
    Settle();
    return static_cast<TDxIEToolBandForm&>(*band->Form());
  }
  TToolButton& ButtonCaptioned(TDxIEToolBandForm& bar, std::u16string_view caption) {
    for (int p = 0; p < bar.DxMngToolBar.ButtonCount(); ++p)
      if (bar.DxMngToolBar.Button(p).Caption() == caption) return bar.DxMngToolBar.Button(p);
    ADD_FAILURE() << "no button " << com::ToUtf8(std::u16string(caption));
    return bar.DxMngToolBar.Button(0);
  }
  // The line of the widget tree that shows the control.
  std::string LineOf(TForm& form, const TControl& control) {
    std::string tree = Tree(form);
    auto at = tree.find(" " + control.Name() + " ");
    if (at == std::string::npos) return {};
    auto begin = tree.rfind('\n', at) + 1;
    return tree.substr(begin, tree.find('\n', at) - begin);
  }
  void Hover(TControl& control) {
    TRect bounds;
    ASSERT_TRUE(presenter->ControlBounds(control, bounds));
    desktop->Run("xdotool mousemove " + std::to_string(bounds.Left + bounds.Width / 2) + " " +
                 std::to_string(bounds.Top + bounds.Height / 2));
  }

  // The browser window as the user sees it, with the window manager's frame
  // around it, as the window manager reports it.
  bool Frame(unsigned long xid, TRect& frame) {
    auto box = desktop->FrameBox(xid);
    if (box) frame = {box->x, box->y, box->width, box->height};
    return box.has_value();
  }

  std::string Where(TForm& bar, unsigned long xid) {
    TRect browserBounds, frame, barBounds;
    presenter->WindowBounds(root, browserBounds);
    Frame(xid, frame);
    presenter->ControlBounds(bar, barBounds);
    auto text = [](const TRect& r) {
      return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width) +
             "x" + std::to_string(r.Height);
    };
    return "browser " + text(browserBounds) + " in its frame " + text(frame) + ", bar " +
           text(barBounds);
  }

  win::HWND root = 0, rebar = 0;
  ComPtr<testing::TPropertyBrowser> browser = com::MakeObject<testing::TPropertyBrowser>();
  ComPtr<testing::TFakeAgent> agent = com::MakeObject<testing::TFakeAgent>();
  ComPtr<TIEToolbar> band;
};

TEST_F(GtkToolbar, FlatButtonsShowThemedIconsHotUnderTheMouseAndGrayOtherwise) {
  TDxIEToolBandForm& bar = Bar();
  std::string tree = Tree(bar);
  EXPECT_THAT(tree, HasSubstr("ToolButton3 icon edit-paste-symbolic gray"));
  EXPECT_THAT(tree, HasSubstr("ToolButton9 icon preferences-system-symbolic gray"));
  EXPECT_THAT(tree, Not(HasSubstr("disabled")));
  TToolButton& fill = ButtonCaptioned(bar, u"FILL FORM");
  Hover(fill);
  loop.RunUntil([&] { return LineOf(bar, fill).find(" hot") != std::string::npos; }, 5s);
  EXPECT_THAT(LineOf(bar, fill), HasSubstr("hot"));
  Shot(bar, "pelmora-bar");
  // Under the mouse long enough, the button's hint shows.
  loop.RunUntil([&] { return bar.HintShown(); }, 3s);
  EXPECT_TRUE(bar.HintShown());
  EXPECT_EQ(bar.HintWindow().HintLabel.Caption(), fill.Hint());

  ClickOn(fill);
  loop.RunUntil([&] { return !agent->calls.empty(); }, 5s);
  EXPECT_THAT(agent->calls, ::testing::ElementsAre("FillForm"));
  // The mouse went elsewhere: the face is gray again.
  desktop->Run("xdotool mousemove 5 700");
  loop.RunUntil([&] { return LineOf(bar, fill).find(" gray") != std::string::npos; }, 5s);
  EXPECT_THAT(LineOf(bar, fill), HasSubstr("gray"));
}

TEST_F(GtkToolbar, CheckButtonsShowTheAgentsStateAndTheDropDownOpensItsMenu) {
  TDxIEToolBandForm& bar = Bar();
  TToolButton& activate = ButtonCaptioned(bar, u"ACTIVATE");
  ClickOn(activate);
  loop.RunUntil([&] { return agent->active; }, 5s);
  Settle(200ms);
  EXPECT_THAT(LineOf(bar, activate), HasSubstr("down"));

  TToolButton& add = ButtonCaptioned(bar, u"ADD TO PROFILE FIELD");
  // The button's main part, left of its arrow.
  TRect bounds;
  ASSERT_TRUE(presenter->ControlBounds(add, bounds));
  desktop->Click(bounds.Left + 8, bounds.Top + bounds.Height / 2);
  loop.RunUntil([&] { return presenter->MenuOpen(bar); }, 5s);
  ASSERT_TRUE(presenter->MenuOpen(bar)) << Tree(bar);
  Settle(300ms);
  Shot(bar, "pelmora-bar-menu", true);
  ASSERT_NE(add.DropdownMenu(), nullptr);
  EXPECT_EQ(add.DropdownMenu()->Items().size(), 3u);
  desktop->Key("Escape");
  Settle(200ms);
  EXPECT_FALSE(presenter->MenuOpen(bar));
}

TEST_F(GtkToolbar, WithoutTheManagerEveryButtonIsDisabled) {
  agent->connected = false;
  TDxIEToolBandForm& bar = Bar();
  Settle(200ms);
  std::string tree = Tree(bar);
  for (int p = 0; p < bar.DxMngToolBar.ButtonCount(); ++p)
    EXPECT_THAT(LineOf(bar, bar.DxMngToolBar.Button(p)), HasSubstr("disabled")) << p;
  Shot(bar, "pelmora-bar-disabled");
}

// A browser stand-in: with the window manager's frame (title bar and
// borders) around it, as Firefox has, or without, as Chromium draws its
// own. A window manager maximizes only a window that can be resized, and
// so one with a frame.
struct TStandIn {
  TStandIn(TRect bounds, bool framed) : window("BrowserStandIn") {
    window.SetCaption(u"Browser stand-in");
    window.SetBorderStyle(framed ? TFormBorderStyle::bsSizeable : TFormBorderStyle::bsNone);
    window.SetBounds(bounds);
    window.Show();
  }
  ~TStandIn() { window.Hide(); }
  TForm window;
};

bool Intersect(const TRect& a, const TRect& b) {
  return a.Left < b.Right() && b.Left < a.Right() && a.Top < b.Bottom() && b.Top < a.Bottom();
}

// Docking to a browser window with the window manager's frame and to one
// without: the bar clears the whole window as the user sees it.
class GtkToolbarDocking : public GtkToolbar, public ::testing::WithParamInterface<bool> {};

TEST_P(GtkToolbarDocking, BarIsDockedAboveTheWindowsFrameAndFollowsIt) {
  TStandIn browserWindow({150, 200, 640, 360}, GetParam());
  Settle();
  unsigned long xid = presenter->XidOf(browserWindow.window);
  ASSERT_NE(xid, 0u);
  presenter->BindBrowserWindow(root, xid);
  TDxIEToolBandForm& bar = Bar();
  auto docked = [&] {
    TRect frame, barBounds;
    return Frame(xid, frame) && presenter->ControlBounds(bar, barBounds) &&
           barBounds.Left == frame.Left && barBounds.Bottom() == frame.Top;
  };
  EXPECT_TRUE(Eventually(docked, 5s)) << Where(bar, xid);
  Shot(bar, GetParam() ? "pelmora-bar-docked-framed" : "pelmora-bar-docked-frameless", true);
  desktop->Run("xdotool windowmove " + std::to_string(xid) + " 300 320");
  Eventually(
      [&] {
        TRect bounds;
        return presenter->WindowBounds(root, bounds) && bounds.Left > 250;
      },
      5s);
  presenter->BrowserMoved(root);
  EXPECT_TRUE(Eventually(docked, 5s)) << Where(bar, xid);
}

TEST_P(GtkToolbarDocking, BarOfAWindowAtTheScreensTopGetsRoomMadeAboveIt) {
  TStandIn browserWindow({150, 0, 640, 360}, GetParam());
  Settle();
  unsigned long xid = presenter->XidOf(browserWindow.window);
  ASSERT_NE(xid, 0u);
  TRect before;
  ASSERT_TRUE(Eventually([&] { return Frame(xid, before); }, 5s));
  std::vector<TRect> asked;
  presenter->BindBrowserWindow(root, xid, [&](const TRect& to) {
    // As the host has the browser do it: off the GTK thread. The frame
    // goes to the rectangle, the window inside it. The move is waited for;
    // the size is not, since a stand-in without border keeps its size (and
    // xdotool would wait for it in vain).
    loop.Post([&, to] {
      asked.push_back(to);
      TRect frame, own;
      if (!Frame(xid, frame) || !presenter->WindowBounds(root, own)) return;
      desktop->Run("xdotool windowmove --sync " + std::to_string(xid) + " " +
                   std::to_string(to.Left) + " " + std::to_string(to.Top) + " windowsize " +
                   std::to_string(xid) + " " + std::to_string(to.Width - frame.Width + own.Width) +
                   " " + std::to_string(to.Height - frame.Height + own.Height));
      presenter->BrowserMoved(root);
    });
  });
  TDxIEToolBandForm& bar = Bar();
  auto clear = [&] {
    TRect frame, barBounds;
    return Frame(xid, frame) && presenter->ControlBounds(bar, barBounds) && barBounds.Top >= 0 &&
           barBounds.Left == frame.Left && barBounds.Bottom() == frame.Top;
  };
  // Each look asks the bar to follow, so the verdict is the look that saw it
  // in place, not a fresh one racing the move it just asked for.
  EXPECT_TRUE(Eventually(clear, 10s)) << Where(bar, xid);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked.front().Left, before.Left);
  EXPECT_GT(asked.front().Top, 0);
  EXPECT_EQ(asked.front().Bottom(), before.Bottom());
  EXPECT_EQ(asked.front().Width, before.Width);
  Shot(bar, GetParam() ? "pelmora-bar-top-of-screen-framed" : "pelmora-bar-top-of-screen", true);
}

INSTANTIATE_TEST_SUITE_P(StandIns, GtkToolbarDocking, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Framed" : "Frameless";
                         });

TEST_F(GtkToolbar, BarIsNamedAndStaysOffTheTaskBar) {
  TStandIn browserWindow({150, 200, 640, 360}, false);
  Settle();
  presenter->BindBrowserWindow(root, presenter->XidOf(browserWindow.window));
  TDxIEToolBandForm& bar = Bar();
  unsigned long xid = presenter->XidOf(bar);
  ASSERT_NE(xid, 0u);
  EXPECT_NE(desktop->Output("xdotool search --name '^Pelmora Bar$'").find(std::to_string(xid)),
            std::string::npos);
  std::string state = desktop->Output("xprop -id " + std::to_string(xid) + " _NET_WM_STATE");
  EXPECT_THAT(state, HasSubstr("_NET_WM_STATE_SKIP_TASKBAR")) << state;
  EXPECT_THAT(state, HasSubstr("_NET_WM_STATE_SKIP_PAGER")) << state;
  // A screen reader names the bar's window and each of its buttons.
  std::vector<test::TAccessible> nodes = AccessibleTree("Pelmora Bar");
  ASSERT_FALSE(nodes.empty()) << "the bar is not on the accessibility bus";
  for (int p = 0; p < bar.DxMngToolBar.ButtonCount(); ++p) {
    std::string caption = com::ToUtf8(bar.DxMngToolBar.Button(p).Caption());
    EXPECT_THAT(nodes, ::testing::Contains(test::TAccessible{"push button", caption})) << caption;
  }
  for (const auto& node : nodes) {
    if (node.Role == "push button" || node.Role == "toggle button") {
      EXPECT_NE(node.Name, "");
    }
  }
}

TEST_F(GtkToolbar, BarOfAMaximizedWindowReservesItsStripAsAPanel) {
  TStandIn browserWindow({150, 200, 640, 360}, true);
  Settle();
  unsigned long xid = presenter->XidOf(browserWindow.window);
  ASSERT_NE(xid, 0u);
  ASSERT_EQ(desktop->Run("wmctrl -i -r " + std::to_string(xid) +
                         " -b add,maximized_vert,maximized_horz"),
            0);
  presenter->BindBrowserWindow(root, xid, [](const TRect&) {
    ADD_FAILURE() << "a maximized window is not moved";
  });
  TDxIEToolBandForm& bar = Bar();
  auto clear = [&] {
    // The window manager moves the window below the reserved strip.
    presenter->BrowserMoved(root);
    TRect frame, barBounds;
    return Frame(xid, frame) && presenter->ControlBounds(bar, barBounds) && frame.Width > 1000 &&
           barBounds.Top >= 0 && !Intersect(barBounds, frame);
  };
  EXPECT_TRUE(Eventually(clear, 10s)) << Where(bar, xid);
  unsigned long barXid = presenter->XidOf(bar);
  std::string properties =
      desktop->Output("xprop -id " + std::to_string(barXid) + " _NET_WM_WINDOW_TYPE _NET_WM_STRUT_PARTIAL");
  EXPECT_THAT(properties, HasSubstr("_NET_WM_WINDOW_TYPE_DOCK")) << properties;
  EXPECT_THAT(properties, HasSubstr("_NET_WM_STRUT_PARTIAL(CARDINAL) = 0, 0, ")) << properties;
  Shot(bar, "pelmora-bar-maximized", true);
  // Restored, the window gets back to where it was; the bar is an
  // ordinary window above it again and reserves nothing.
  ASSERT_EQ(desktop->Run("wmctrl -i -r " + std::to_string(xid) +
                         " -b remove,maximized_vert,maximized_horz"),
            0);
  auto restored = [&] {
    presenter->BrowserMoved(root);
    TRect frame, barBounds;
    return Frame(xid, frame) && presenter->ControlBounds(bar, barBounds) && frame.Width < 1000 &&
           barBounds.Left == frame.Left && barBounds.Bottom() == frame.Top;
  };
  EXPECT_TRUE(Eventually(restored, 10s)) << Where(bar, xid);
  properties = desktop->Output("xprop -id " + std::to_string(presenter->XidOf(bar)) +
                               " _NET_WM_WINDOW_TYPE _NET_WM_STRUT_PARTIAL");
  EXPECT_THAT(properties, Not(HasSubstr("DOCK"))) << properties;
  EXPECT_THAT(properties, HasSubstr("_NET_WM_STRUT_PARTIAL:  not found")) << properties;
}

TEST(Docking, AboveTheWindowWhenThereIsRoomElseTheWindowMakesRoom) {
  const TRect screen{0, 0, 1280, 800};
  struct {
    TRect browser;
    bool maximized;
    TPoint bar;
    std::optional<TRect> moved;
  } cases[] = {
      // Room above: the bar docks there and the window stays.
      {{100, 200, 600, 400}, false, {100, 170}, std::nullopt},
      {{100, 30, 600, 400}, false, {100, 0}, std::nullopt},
      // No room: the window goes down by the bar's height and is shorter by as much.
      {{100, 10, 600, 400}, false, {100, 0}, TRect{100, 30, 600, 380}},
      {{0, 0, 1280, 800}, false, {0, 0}, TRect{0, 30, 1280, 770}},
      // Too short to lose height: it is moved down whole.
      {{100, 0, 600, 210}, false, {100, 0}, TRect{100, 30, 600, 210}},
      // Maximized: the window stays; the bar takes the strip the window
      // manager keeps free, at the screen's top until the window has moved.
      {{0, 0, 1280, 800}, true, {0, 0}, std::nullopt},
      {{0, 30, 1280, 770}, true, {0, 0}, std::nullopt},
  };
  for (const auto& c : cases) {
    gtk::TDockPlan plan = gtk::PlanDocking(c.browser, 30, screen, c.maximized);
    EXPECT_EQ(plan.Bar, c.bar) << c.browser.Left << "," << c.browser.Top;
    EXPECT_EQ(plan.Browser, c.moved) << c.browser.Left << "," << c.browser.Top;
    EXPECT_EQ(plan.Reserve, c.maximized);
  }
}

}  // namespace
}  // namespace pelmora
