// The layouts of the help and controls pages and of the in-game help picture, as the generator
// paints them: every line whole on its page with room around it, pictures apart, the data bar
// readable, and in the help picture the caption card whole, the cars apart and each pointer
// ending at what its callout names.
#include <gtest/gtest.h>

#ifdef LK_ASSETGEN_LAYOUTS
#include <cmath>
#include <string>
#include <vector>

#include "../support/harness.h"
#include "tools/assetgen/pages.h"

namespace {

using ag::Box;
using ag::Near;
using ag::Placed;

std::string Describe(const Placed& p) {
  return "\"" + p.what + "\" (" + std::to_string(p.box.x0) + ".." + std::to_string(p.box.x1) +
         ", " + std::to_string(p.box.y0) + ".." + std::to_string(p.box.y1) + ")";
}

bool Inside(const Box& b, const Box& in, double margin = 0) {
  return b.x0 >= in.x0 + margin && b.x1 <= in.x1 - margin && b.y0 >= in.y0 + margin &&
         b.y1 <= in.y1 - margin;
}

// Map units between two points.
double Dist(double ax, double ay, double bx, double by) {
  return std::hypot(ax - bx, ay - by);
}

}  // namespace

TEST(PageLayout, EveryLineIsWholeOnItsPageAndClearOfEveryOtherLineAndPicture) {
  const struct {
    const char* name;
    ag::PageLayout (*lay)();
  } pages[] = {{"HelpText5", ag::HelpTextLayout}, {"ControlsText", ag::ControlsLayout}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    const ag::PageLayout lay = page.lay();
    ASSERT_GT(lay.items.size(), 20u);
    // Within the margins, and clear of the rows the window repeats or hides under Close.
    const Box usable{20, lay.top, lay.width - 20, lay.bottom};
    for (const Placed& p : lay.items) EXPECT_TRUE(Inside(p.box, usable)) << Describe(p);
    for (std::size_t i = 0; i < lay.items.size(); ++i)
      for (std::size_t j = i + 1; j < lay.items.size(); ++j) {
        const Placed &a = lay.items[i], &b = lay.items[j];
        // Two pictures may not overlap; a line keeps 2 px of clear space to anything.
        const double gap = a.kind == Placed::Picture && b.kind == Placed::Picture ? 0 : 2;
        EXPECT_FALSE(Near(a.box, b.box, gap)) << Describe(a) << " against " << Describe(b);
      }
  }
}

TEST(PageLayout, TheHelpPageShowsTheWholeDataBarAtFullSize) {
  const ag::PageLayout lay = ag::HelpTextLayout();
  double shown = 0;
  for (const Placed& p : lay.items) {
    if (p.what != "data bar") continue;
    EXPECT_GE(p.scale, 1) << "the bar shrunk to " << p.scale;
    shown += p.box.w() / p.scale;
  }
  EXPECT_GE(shown, 1920) << "bar pixels shown";
}

// The page's lines read back as one text: a lettered car scores 20 once, on its frame or at the
// far terminal, as the dispatcher scoring counts it, not a delivery and 20 more at the terminal.
TEST(PageLayout, TheHelpPageScoresALetteredCarOnce) {
  std::string text;
  for (const Placed& p : ag::HelpTextLayout().items)
    if (p.kind == Placed::Text) text += p.what + " ";
  EXPECT_NE(text.find("each lettered car earns 20 once, on its frame or at the far terminal."),
            std::string::npos);
  EXPECT_EQ(text.find("20 more"), std::string::npos);
}

TEST(HelpPicture, CaptionCardCalloutsAndCarsAreWholeAndApart) {
  const ag::HelpLayout h = ag::HelpPictureLayout();
  const Box picture{0, 0, h.width, h.height};
  ASSERT_EQ(h.width, 1024);
  ASSERT_EQ(h.height, 640);

  // The caption card, shadow and all, inside the picture; the H the game underlines within the
  // blinking bar's span (px 710-730) with its baseline just above it (row 634 on).
  EXPECT_TRUE(Inside(h.hideCard, picture)) << "card to row " << h.hideCard.y1;
  EXPECT_TRUE(Inside(h.hInk, h.hideCard, 2));
  EXPECT_NEAR((h.hInk.x0 + h.hInk.x1) / 2, 720, 1);
  EXPECT_GE(h.hInk.x0, 708);
  EXPECT_LE(h.hInk.x1, 732);
  EXPECT_GE(h.hInk.y1, 629);
  EXPECT_LE(h.hInk.y1, 633);

  // The side view's train: no car over the next, beyond the buffers and end platforms that
  // meet at a coupling (6 px, 12 side units).
  ASSERT_EQ(h.sideCars.size(), 4u);
  for (std::size_t i = 0; i + 1 < h.sideCars.size(); ++i)
    EXPECT_LT(h.sideCars[i].box.x1 - h.sideCars[i + 1].box.x0, 6)
        << h.sideCars[i].what << " overlaps the " << h.sideCars[i + 1].what;
  for (const Placed& c : h.sideCars) EXPECT_TRUE(Inside(c.box, h.sideBand)) << c.what;

  // The map's train: the facing coupler ends of neighbours stand 12 units apart, as in play.
  ASSERT_GE(h.topCars.size(), 2u);
  for (std::size_t i = 0; i + 1 < h.topCars.size(); ++i) {
    const auto &e = h.topCars[i], &w = h.topCars[i + 1];  // engine first, heading east
    const double r = 3.14159265358979 / 180;
    const double gap =
        Dist(e.x - e.half * std::cos(e.heading * r), e.y - e.half * std::sin(e.heading * r),
             w.x + w.half * std::cos(w.heading * r), w.y + w.half * std::sin(w.heading * r));
    EXPECT_NEAR(gap, 12, 1) << "between cars " << i << " and " << i + 1;
  }

  // Callout cards inside the picture, apart from each other, the caption card and the trains,
  // and off the points their pointers show.
  std::vector<Box> trains;
  for (const Placed& c : h.sideCars) trains.push_back(c.box);
  for (const auto& t : h.topCars) {
    const double x = (t.x - h.mapX0) * h.mapScale, y = t.y * h.mapScale,
                 r = (t.half + 6) * h.mapScale;
    trains.push_back({x - r, y - r, x + r, y + r});
  }
  for (std::size_t i = 0; i < h.callouts.size(); ++i) {
    const ag::Callout& a = h.callouts[i];
    SCOPED_TRACE(a.title);
    EXPECT_TRUE(Inside(a.box, picture, 2));
    EXPECT_FALSE(Near(a.box, h.hideCard, 4));
    for (const Box& t : trains) EXPECT_FALSE(Near(a.box, t, 2));
    for (const ag::Callout& b : h.callouts) {
      if (b.target == ag::Callout::None) continue;
      EXPECT_FALSE(Near(a.box, {b.endX, b.endY, b.endX, b.endY}, 6)) << "covers " << b.title;
    }
    for (std::size_t j = i + 1; j < h.callouts.size(); ++j)
      EXPECT_FALSE(Near(a.box, h.callouts[j].box, 4)) << "and " << h.callouts[j].title;
  }
}

TEST(HelpPicture, EachPointerEndsAtWhatItsCalloutNames) {
  const ag::HelpLayout h = ag::HelpPictureLayout();
  // The game's own track tables, to tell where a switch is.
  Harness rig;
  MapsTrack(rig.g);
  const auto rail = [&](int x, int t) { return static_cast<double>(rig.g.gRail[x][t]); };
  int pointers = 0;
  for (const ag::Callout& c : h.callouts) {
    if (c.target == ag::Callout::None) continue;
    SCOPED_TRACE(c.title);
    ++pointers;
    const double mx = h.mapX0 + c.endX / h.mapScale, my = c.endY / h.mapScale;
    switch (c.target) {
      case ag::Callout::Switch: {
        // Within 4 map units of a place where a track leaves the main line.
        bool found = false;
        for (int x = static_cast<int>(mx) - 4; x <= mx + 4; ++x)
          for (int t = 2; t < kTracks; ++t)
            found |= rail(x, t) != 0 && rail(x - 1, t) == 0 &&
                     std::abs(rail(x, t) - rail(x, 1)) < 3 && std::abs(my - rail(x, 1)) < 4;
        EXPECT_TRUE(found) << "ends at map " << mx << ", " << my << ", at no switch";
        EXPECT_LT(c.endY, h.mapBand.y1);
        break;
      }
      case ag::Callout::CarGap: {
        // Within 3 map units of the middle between two neighbours' facing ends.
        const double r = 3.14159265358979 / 180;
        double best = 1e9;
        for (std::size_t i = 0; i + 1 < h.topCars.size(); ++i) {
          const auto &e = h.topCars[i], &w = h.topCars[i + 1];
          const double gx = (e.x - e.half * std::cos(e.heading * r) + w.x +
                             w.half * std::cos(w.heading * r)) /
                            2,
                       gy = (e.y - e.half * std::sin(e.heading * r) + w.y +
                             w.half * std::sin(w.heading * r)) /
                            2;
          best = std::min(best, Dist(mx, my, gx, gy));
        }
        EXPECT_LT(best, 3) << "ends " << best << " map units from a gap between cars";
        break;
      }
      case ag::Callout::ScreenEdge:
        EXPECT_LE(c.endX, 6);
        EXPECT_TRUE(c.endY < h.mapBand.y1 || c.endY > h.sideBand.y0);
        break;
      case ag::Callout::DataBar:
        EXPECT_TRUE(c.endY > h.barBand.y0 && c.endY < h.barBand.y1 && c.endX > 0 &&
                    c.endX < h.width);
        break;
      case ag::Callout::None:
        break;
    }
  }
  EXPECT_EQ(pointers, 4);
}

#else
TEST(PageLayout, NeedsTheGenerator) {
  GTEST_SKIP() << "the generator is not built";
}
#endif
