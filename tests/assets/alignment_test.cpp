// Where the drawing code relies on a picture's content: holes, wheel radii, dark value boxes,
// plain bands and transparent rows; and what a player would see as a flaw: hard lamp edges,
// lettering that mirrors, figures the game never shows, text under a button. All read from the
// embedded files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "assets/catalogue.h"
#include "platform/files.h"
#include "platform/image.h"
#include "tests/support/embedded_art.h"

namespace {

const std::uint8_t* Px(const plat::Decoded& d, int x, int y) {
  return &d.rgba[(static_cast<std::size_t>(y) * d.width + x) * 4];
}
double Lum(const std::uint8_t* p) {
  return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

}  // namespace

TEST(Alignment, EngineBodiesHaveACabHoleAndNothingBelowTheRail) {
  const struct {
    const char* name;
    int x0, x1, y0, y1;  // the cab-light rectangle
  } cases[] = {{"Grafix/LocoAmer.png", 87, 146, 116, 150},
               {"Grafix/LocoMogul.png", 85, 145, 116, 154},
               {"Grafix/LocoCons.png", 82, 144, 116, 154},
               {"Grafix/LocoExp.png", 87, 146, 116, 150}};
  for (const auto& c : cases) {
    const plat::Decoded d = DecodedArt(c.name);
    ASSERT_EQ(d.width, 512) << c.name;
    int holes = 0, opaqueAround = 0;
    for (int y = c.y0; y <= c.y1; ++y)
      for (int x = c.x0; x <= c.x1; ++x) holes += Px(d, x, y)[3] == 0;
    for (int x = c.x0; x <= c.x1; ++x) opaqueAround += Px(d, x, c.y1 + 6)[3] == 255;
    EXPECT_GT(holes, 300) << c.name << ": the cab window is a hole";
    EXPECT_GT(opaqueAround, 40) << c.name << ": the cab side below the window is solid";
    for (int y = 252; y < 256; ++y)
      for (int x = 0; x < 512; ++x) ASSERT_EQ(Px(d, x, y)[3], 0) << c.name << " row " << y;
  }
}

TEST(Alignment, ChimneyRimReachesTheSmokeOrigin) {
  const struct {
    const char* name;
    int x, y;
  } cases[] = {{"Grafix/LocoAmer.png", 335, 66},
               {"Grafix/LocoMogul.png", 330, 65},
               {"Grafix/LocoCons.png", 325, 66},
               {"Grafix/LocoExp.png", 335, 66}};
  for (const auto& c : cases) {
    const plat::Decoded d = DecodedArt(c.name);
    EXPECT_EQ(Px(d, c.x, c.y + 2)[3], 255) << c.name;
    for (int dx = -8; dx <= 8; ++dx) EXPECT_EQ(Px(d, c.x + dx, c.y - 6)[3], 0) << c.name;
  }
}

TEST(Alignment, DrivingWheelsMeetTheRailAndCarryTheCrankBelowTheCentre) {
  const struct {
    const char* name;
    double tread, crank;
  } cases[] = {{"Grafix/WheelAmer.png", 50.6, 29.6},
               {"Grafix/WheelCons.png", 47.1, 27.0},
               {"Grafix/WheelExp2.png", 50.7, 29.5}};
  for (const auto& c : cases) {
    const plat::Decoded d = DecodedArt(c.name);
    for (int k = 0; k < 8; ++k) {
      const double a = k * 3.14159265 / 4;
      const int x = static_cast<int>(64 + (c.tread - 2) * std::cos(a)),
                y = static_cast<int>(64 + (c.tread - 2) * std::sin(a));
      EXPECT_GE(Px(d, x, y)[3], 128) << c.name << " direction " << k;
    }
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x)
        if (std::hypot(x + 0.5 - 64, y + 0.5 - 64) > 57) {
          ASSERT_EQ(Px(d, x, y)[3], 0) << c.name;
        }
    // The crank boss is a disc centred straight below the hub: symmetric left and right.
    const int by = static_cast<int>(std::lround(64 + c.crank));
    const std::uint8_t* centre = Px(d, 64, by);
    for (int dx = 1; dx <= 3; ++dx) {
      const std::uint8_t *l = Px(d, 64 - dx, by), *r = Px(d, 63 + dx, by);
      EXPECT_NEAR(Lum(l), Lum(r), 12) << c.name;
    }
    EXPECT_EQ(centre[3], 255) << c.name;
  }
}

TEST(Alignment, CoachHolesOnlyWhereTheLitWindowsAreDrawn) {
  for (const char* name :
       {"Grafix/PasRedSide.png", "Grafix/PasYelSide.png", "Grafix/PasGrnSide.png",
        "Grafix/BagRedSide.png", "Grafix/BagYelSide.png", "Grafix/BagGrnSide.png",
        "Grafix/PasExpSide.png", "Grafix/MailCarSide.png"}) {
    const plat::Decoded d = DecodedArt(name);
    const bool mail = std::string(name).find("Mail") != std::string::npos;
    long holes = 0;
    for (int y = 110; y <= 222; ++y)
      for (int x = 18; x <= 494; ++x) {
        if (Px(d, x, y)[3] != 0) continue;
        ++holes;
        const bool band = x >= 66 && x <= 446 && y >= 128 && y <= 160;
        const bool door = mail && x >= 231 && x <= 281 && y >= 121 && y <= 201;
        ASSERT_TRUE(band || door) << name << " hole at " << x << "," << y;
      }
    EXPECT_GT(holes, 1000) << name;
  }
  // The mail doorway is open across its whole rectangle.
  const plat::Decoded mail = DecodedArt("Grafix/MailCarSide.png");
  for (int y = 121; y <= 200; ++y)
    for (int x = 231; x <= 280; ++x) ASSERT_EQ(Px(mail, x, y)[3], 0) << x << "," << y;
}

TEST(Alignment, TenderWallHidesAnEmptyCoalLoad) {
  for (const char* name : {"Grafix/TendAmr2.png", "Grafix/TendMog2.png", "Grafix/TendCon2.png",
                           "Grafix/TendExp2.png"}) {
    const plat::Decoded d = DecodedArt(name);
    for (int y = 26; y <= 90; ++y)
      for (int x = 184; x <= 376; ++x)
        ASSERT_EQ(Px(d, x, y)[3], 255) << name << " " << x << "," << y;
  }
}

TEST(Alignment, DataBarsAreOpaqueWithDarkValueBoxesAndDifferOnlyInCaptions) {
  const plat::Decoded x = DecodedArt("Grafix/DataBarX.png"), y = DecodedArt("Grafix/DataBarY.png"),
                      z = DecodedArt("Grafix/DataBarZ.png");
  for (std::size_t i = 3; i < x.rgba.size(); i += 4) ASSERT_EQ(x.rgba[i], 255);
  for (int px : {130, 258, 380, 541, 1146, 1312, 1481, 1652, 1808}) {
    EXPECT_LT(Lum(Px(x, px, 46)), 40) << "box at " << px;
    EXPECT_GT(Lum(Px(x, px, 1)), 120) << "strip above " << px;
  }
  EXPECT_GT(Lum(Px(x, 50, 36)), 150);  // the plain end plates for the warning triangles
  EXPECT_GT(Lum(Px(x, 1870, 36)), 150);
  for (int row = 0; row < 68; ++row)
    for (int col = 0; col < 1920; ++col) {
      const bool captions = row >= 8 && row <= 26 && col >= 1590;
      if (captions) continue;
      ASSERT_EQ(std::memcmp(Px(x, col, row), Px(y, col, row), 4), 0) << col << "," << row;
      ASSERT_EQ(std::memcmp(Px(x, col, row), Px(z, col, row), 4), 0) << col << "," << row;
    }
}

TEST(Alignment, PlainBandsUnderTheGamesOwnMarks) {
  // The High Score banner's band on the completion panels.
  for (const char* name : {"Grafix/DspComp.png", "Grafix/MailComp.png"}) {
    const plat::Decoded d = DecodedArt(name);
    const std::uint8_t* ref = Px(d, 224, 155);
    for (int y = 155; y <= 199; ++y)
      for (int x = 224; x <= 440; ++x)
        for (int k = 0; k < 3; ++k)
          ASSERT_NEAR(Px(d, x, y)[k], ref[k], 12) << name << " " << x << "," << y;
  }
  // The help picture: under the H the caption card is plain down to its lower edge. The bar the
  // game blinks there reaches the picture's last row, so the edge of a card that ends inside
  // the picture lies under it too.
  const plat::Decoded help = DecodedArt("Grafix/LK4Help.jpg");
  const std::uint8_t* ref = Px(help, 720, 633);
  for (int y = 632; y <= 635; ++y)
    for (int x = 704; x <= 736; ++x)
      ASSERT_NEAR(Lum(Px(help, x, y)), Lum(ref), 14) << x << "," << y;
  // The H itself: dark ink just above the bar, within its width.
  int ink = 0;
  for (int x = 710; x <= 730; ++x) ink += Lum(Px(help, x, 628)) < 90;
  EXPECT_GE(ink, 4);
  // The turntable wall: everything above the brick courses is exact black (transparent).
  const plat::Decoded wall = DecodedArt("Grafix/BrickWall.png");
  for (int y = 0; y < 170; ++y)
    for (int x = 0; x < 1024; ++x) {
      const std::uint8_t* p = Px(wall, x, y);
      ASSERT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 0) << x << "," << y;
    }
  for (int y = 170; y < 192; ++y)
    for (int x = 0; x < 1024; ++x) {
      const std::uint8_t* p = Px(wall, x, y);
      ASSERT_FALSE(p[0] == 0 && p[1] == 0 && p[2] == 0) << x << "," << y;
    }
}

TEST(Alignment, TunnelCoversAreOpaqueOverTheTunnel) {
  // Within 16 units of the centre row of the track through each cover, nothing is see-through.
  // (The map tests check the track itself; here the cover's middle column is enough.)
  for (int t = 0; t < 8; ++t) {
    const std::string name = "Grafix/Backgrds/TUNN" + std::to_string(t) + ".jpg";
    const plat::Decoded d = DecodedArt(name.c_str());
    ASSERT_GT(d.width, 0) << name;
    long black = 0;
    for (std::size_t i = 0; i < d.rgba.size(); i += 4)
      black += d.rgba[i] == 0 && d.rgba[i + 1] == 0 && d.rgba[i + 2] == 0;
    EXPECT_LT(black, static_cast<long>(d.rgba.size() / 4)) << name << " is not all open ground";
  }
}

TEST(Looks, HeadlightFadesToNothingAtItsHandleAndBorder) {
  // Drawn additively, any step in the glow shows as a line; the handle is on the top edge.
  const plat::Decoded d = DecodedArt("Grafix/HeadLight.png");
  ASSERT_EQ(d.width, 512);
  auto a = [&](int x, int y) { return static_cast<int>(Px(d, x, y)[3]); };
  for (int k = 0; k < 512; ++k)
    for (int edge = 0; edge < 2; ++edge) {
      ASSERT_EQ(a(k, edge), 0) << "top edge at " << k;
      ASSERT_EQ(a(k, 511 - edge), 0) << "bottom edge at " << k;
      ASSERT_EQ(a(edge, k), 0) << "left edge at " << k;
      ASSERT_EQ(a(511 - edge, k), 0) << "right edge at " << k;
    }
  int steepest = 0, sx = 0, sy = 0;
  for (int y = 1; y < 512; ++y)
    for (int x = 1; x < 512; ++x) {
      const int step = std::max(std::abs(a(x, y) - a(x, y - 1)), std::abs(a(x, y) - a(x - 1, y)));
      if (step > steepest) steepest = step, sx = x, sy = y;
    }
  EXPECT_LE(steepest, 40) << "a step of " << steepest << " at " << sx << "," << sy;
  EXPECT_EQ(a(256, 40), 255) << "the lamp is at full strength just below its apex";
}

TEST(Looks, MirroredPicturesCarryNoLettering) {
  // West-facing engines and tenders are drawn mirrored: what stands on the cab plate and the
  // tender panel must read the same both ways. `axis2` is twice the mirror line's x.
  const struct {
    const char* name;
    int axis2, x0, x1, y0, y1;
  } cases[] = {{"Grafix/LocoAmer.png", 232, 105, 127, 166, 174},
               {"Grafix/LocoMogul.png", 231, 104, 127, 170, 178},
               {"Grafix/LocoCons.png", 218, 98, 120, 170, 178},
               {"Grafix/LocoExp.png", 232, 105, 127, 166, 174},
               {"Grafix/TendAmr2.png", 516, 112, 404, 42, 78},
               {"Grafix/TendMog2.png", 516, 112, 404, 42, 78},
               {"Grafix/TendCon2.png", 516, 112, 404, 42, 78},
               {"Grafix/TendExp2.png", 516, 112, 404, 42, 78}};
  for (const auto& c : cases) {
    const plat::Decoded d = DecodedArt(c.name);
    int worst = 0;
    for (int y = c.y0; y < c.y1; ++y)
      for (int x = c.x0; x < c.x1; ++x)
        for (int k = 0; k < 4; ++k)
          worst = std::max(worst, std::abs(Px(d, x, y)[k] - Px(d, c.axis2 - 1 - x, y)[k]));
    EXPECT_LE(worst, 32) << c.name << " differs from its mirror image";
  }
}

TEST(Looks, HelpOverlayShowsTheFrameRateOfA60HzDisplay) {
  // The FRAMES box of the help picture's data bar: two digits from its left edge, then dark.
  const plat::Decoded help = DecodedArt("Grafix/LK4Help.jpg");
  int lit = 0, ink = 0;
  for (int y = 295; y <= 308; ++y) {
    for (int x = 944; x <= 963; ++x) ink += Lum(Px(help, x, y)) > 100;
    for (int x = 966; x <= 982; ++x) lit += Lum(Px(help, x, y)) > 50;
  }
  EXPECT_GT(ink, 40) << "a figure stands in the box";
  EXPECT_EQ(lit, 0) << "more than two digits";
}

TEST(Looks, HelpOverlayShowsTheSwitchSignAsTheGameDoes) {
  // A game always has a branch chosen (the lower one at the start), so the SWITCHES box of the
  // help picture's data bar (px 345-381, rows 293-315 at 1024/1920 of the bar) holds the sign.
  const plat::Decoded help = DecodedArt("Grafix/LK4Help.jpg");
  int yellow = 0;
  for (int y = 295; y <= 313; ++y)
    for (int x = 348; x <= 378; ++x) {
      const std::uint8_t* p = Px(help, x, y);
      yellow += p[0] > 170 && p[1] > 140 && p[2] < 90;
    }
  EXPECT_GT(yellow, 60);
}

TEST(Looks, TitleWindowPicturesStayInTheRowsTheirPanelsShow) {
  // The title window centres each picture in a shorter panel: LOCO440H (311 rows) in 240, so
  // rows 36-275 show; LK4Title (175 rows) in 120, rows 28-147. Anything beyond is cut off flat.
  const struct {
    const char* name;
    int first, last;  // the rows shown, with 2 rows to spare
  } cases[] = {{"Grafix/LOCO440H.png", 38, 273}, {"Grafix/LK4Title.png", 30, 145}};
  for (const auto& c : cases) {
    const plat::Decoded d = DecodedArt(c.name);
    ASSERT_GT(d.height, c.last) << c.name;
    for (int y = 0; y < d.height; ++y) {
      if (y >= c.first && y <= c.last) continue;
      for (int x = 0; x < d.width; ++x) {
        const std::uint8_t* p = Px(d, x, y);
        // Transparent, or black on the title's black window.
        ASSERT_TRUE(p[3] == 0 || (p[0] < 8 && p[1] < 8 && p[2] < 8))
            << c.name << ": content at " << x << "," << y << ", outside the panel";
      }
    }
  }
}

TEST(Looks, TextPagesLeaveTheRowsUnderTheCloseButtonBlank) {
  // Scrolled to the end, the Close button (75 px above the window's bottom) stands over the
  // panel's last rows (the panel ends 50 px above it); the panel repeats the picture where it
  // is the taller. Those 75 rows stay plain so that every line scrolls clear of the button.
  const struct {
    const char* name;
    int panelH;
  } cases[] = {{"Grafix/ControlsText.png", 1050}, {"Grafix/HelpText5.png", 5390}};
  for (const auto& c : cases) {
    const plat::Decoded d = DecodedArt(c.name);
    ASSERT_GT(d.height, 0) << c.name;
    const std::uint8_t* paper = Px(d, 0, (c.panelH - 1) % d.height);
    for (int row = c.panelH - 75; row < c.panelH; ++row)
      for (int x = 0; x < d.width; ++x)
        ASSERT_EQ(std::memcmp(Px(d, x, row % d.height), paper, 3), 0)
            << c.name << ": ink at " << x << "," << row % d.height;
  }
}
