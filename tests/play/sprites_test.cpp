/*
 * Tests the sprite work done once at the start of play. CreateSpriteImages makes ten blank images
 * of fixed sizes. DrawSprites draws each shape, grabs it into its image, then draws every map cell
 * once in black with a flip after each. SpriteFixture sets up what DrawSprites expects: a 60-cell
 * BKTK image, the sprite images already made, graphics open, and Alpha blend at 0.925. The tests
 * read the calls RecordingGraphics recorded and compare them, in order and index by index, with
 * fixed tables.
 */
#include <vector>

#include "play_fixture.h"

using plat::DrawCall;

namespace {

struct SpriteFixture : PlayFixture {
  SpriteFixture() {
    // 60 cells, so the warm-up test can expect exactly 60 cell draws and 60 flips.
    assets.BKTK = assets.keep(loader.createImage(4, 4, 60));
    CreateSpriteImages(g, loader);
    gfx.graphics(g.GW, g.GH, 32, 60);
    // These two settings are the state the shape test expects on every drawing, and the state the
    // warm-up must leave for the first frame of play.
    gfx.setBlend(plat::Blend::Alpha);
    gfx.setAlpha(0.925f);
  }
};

}  // namespace

TEST(Sprites, BlankImagesOfTheirSizesAreMadeAtStartUp) {
  PlayFixture p;
  CreateSpriteImages(p.g, p.loader);
  const Assets& A = p.assets;
  struct Case {
    const plat::Image* img;
    int w, h;
  } cases[] = {{A.LANTRN, 32, 32}, {A.PINS, 32, 32},   {A.SNOW, 8, 8},    {A.VENTS, 64, 16},
               {A.SIGL, 32, 32},   {A.DUST, 64, 64},   {A.UNCOP, 16, 16}, {A.WINDS, 380, 32},
               {A.TARGET, 64, 32}, {A.BEGEND, 720, 32}};
  for (const Case& c : cases) {
    ASSERT_NE(c.img, nullptr);
    EXPECT_EQ(c.img->width, c.w);
    EXPECT_EQ(c.img->height, c.h);
    EXPECT_EQ(c.img->cells, 1);
    EXPECT_EQ(c.img->flags, 15);  // masked, filtered, mipmapped, dynamic
  }
}

TEST(Sprites, EachDrawingIsGrabbedAtItsOriginWithItsHandle) {
  SpriteFixture s;
  DrawSprites(s.g);
  const Assets& A = s.assets;
  struct Case {
    const plat::Image* img;
    int x, y;
    float hx, hy;
  } cases[] = {{A.LANTRN, 240, 0, 16, 16},  {A.PINS, 16, 0, 16, 16},     {A.SNOW, 220, 0, 4, 4},
               {A.VENTS, 264, 0, 32, 8},    {A.SIGL, 120, 0, 16, 16},    {A.DUST, 120, 0, 32, 32},
               {A.UNCOP, 80, 0, 8, 8},      {A.WINDS, 100, 0, 190, 122}, {A.TARGET, 700, 8, 32, 15},
               {A.BEGEND, 300, 40, 360, 16}};
  // Grabs are recorded in drawing order, one per sprite image, so grab i is compared with case i.
  const auto grabs = s.gfx.find(DrawCall::Grab);
  ASSERT_EQ(grabs.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(grabs[i]->image, c.img);
    EXPECT_EQ(grabs[i]->x, c.x);
    EXPECT_EQ(grabs[i]->y, c.y);
    // Most handles are the image centre, such as 16,16 for the 32 x 32 LANTRN; WINDS at 190,122
    // and TARGET at 32,15 are not.
    EXPECT_FLOAT_EQ(c.img->handleX, c.hx);
    EXPECT_FLOAT_EQ(c.img->handleY, c.hy);
    // Each shape was drawn at the origin its grab copies from.
    EXPECT_FLOAT_EQ(grabs[i]->state.originX, static_cast<float>(c.x));
    EXPECT_FLOAT_EQ(grabs[i]->state.originY, static_cast<float>(c.y));
  }
}

TEST(Sprites, ShapesColoursAndOrder) {
  SpriteFixture s;
  DrawSprites(s.g);
  std::vector<const DrawCall*> shapes;
  // Only shapes and grabs are kept, so colour, blend, clear and flip calls do not shift the
  // indices against want.
  for (const DrawCall& c : s.gfx.calls)
    if (c.kind == DrawCall::Rect || c.kind == DrawCall::Oval || c.kind == DrawCall::Line ||
        c.kind == DrawCall::Grab)
      shapes.push_back(&c);
  struct Want {
    DrawCall::Kind kind;
    float x, y, w, h;
    int r, g, b;
  } want[] = {
      {DrawCall::Rect, 9, 9, 14, 14, 32, 32, 32},
      {DrawCall::Oval, 11, 11, 10, 10, 255, 0, 0},
      {DrawCall::Grab, 240, 0, 0, 0, 255, 0, 0},
      {DrawCall::Oval, 4, 4, 24, 24, 32, 32, 32},
      {DrawCall::Oval, 11, 11, 10, 10, 255, 255, 0},
      {DrawCall::Grab, 16, 0, 0, 0, 255, 255, 0},
      {DrawCall::Oval, 0.5f, 0.5f, 7, 7, 255, 255, 255},
      {DrawCall::Grab, 220, 0, 0, 0, 255, 255, 255},
      {DrawCall::Rect, 0, 3, 20, 10, 64, 64, 64},
      {DrawCall::Rect, 44, 3, 20, 10, 64, 64, 64},
      {DrawCall::Grab, 264, 0, 0, 0, 64, 64, 64},
      {DrawCall::Oval, 0.5f, 0.5f, 31, 31, 0, 0, 0},
      {DrawCall::Grab, 120, 0, 0, 0, 0, 0, 0},
      {DrawCall::Oval, 1, 1, 62, 62, 80, 80, 80},
      {DrawCall::Grab, 120, 0, 0, 0, 80, 80, 80},
      {DrawCall::Line, 0, 0, 16, 16, 255, 0, 0},
      {DrawCall::Line, 16, 0, 0, 16, 255, 0, 0},
      {DrawCall::Grab, 80, 0, 0, 0, 255, 0, 0},
      {DrawCall::Rect, 0, 0, 380, 32, 255, 255, 255},
      {DrawCall::Grab, 100, 0, 0, 0, 255, 255, 255},
      {DrawCall::Line, 0, 0, 64, 0, 255, 255, 255},
      {DrawCall::Line, 0, 32, 64, 32, 255, 255, 255},
      {DrawCall::Line, 0, 0, 0, 32, 255, 255, 255},
      {DrawCall::Line, 64, 0, 64, 32, 255, 255, 255},
      {DrawCall::Grab, 700, 8, 0, 0, 255, 255, 255},
      {DrawCall::Line, 0, 0, 720, 0, 255, 255, 255},
      {DrawCall::Line, 0, 32, 720, 32, 255, 255, 255},
      {DrawCall::Line, 0, 0, 0, 32, 255, 255, 255},
      {DrawCall::Line, 720, 0, 720, 32, 255, 255, 255},
      {DrawCall::Grab, 300, 40, 0, 0, 255, 255, 255},
  };
  ASSERT_EQ(shapes.size(), std::size(want));
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE(i);
    const DrawCall& c = *shapes[i];
    const Want& w = want[i];
    EXPECT_EQ(c.kind, w.kind);
    EXPECT_FLOAT_EQ(c.x, w.x);
    EXPECT_FLOAT_EQ(c.y, w.y);
    // A grab's recorded position is where it copies from; its size is not compared.
    if (w.kind != DrawCall::Grab) {
      EXPECT_FLOAT_EQ(c.w, w.w);
      EXPECT_FLOAT_EQ(c.h, w.h);
    }
    EXPECT_EQ(c.state.r, w.r);
    EXPECT_EQ(c.state.g, w.g);
    EXPECT_EQ(c.state.b, w.b);
    // Drawn at 0.925 alpha over black, unscaled, untransformed, inside the top band.
    EXPECT_EQ(c.state.blend, plat::Blend::Alpha);
    EXPECT_FLOAT_EQ(c.state.alpha, 0.925f);
    EXPECT_FLOAT_EQ(c.state.scaleX, 1);
    EXPECT_FLOAT_EQ(c.state.zoom, 1);
    // Every drawing stays in the 700-pixel top band whatever the screen height.
    EXPECT_EQ(c.state.vpH, 700);
  }
  // Entry 15 is the first UNCOP cross line and entry 20 the first TARGET line; the width 6 set
  // there is still in force after the warm-up.
  EXPECT_FLOAT_EQ(shapes[15]->state.lineWidth, 4);
  EXPECT_FLOAT_EQ(shapes[20]->state.lineWidth, 6);
}

TEST(Sprites, TheMapIsWarmedUpCellByCellInBlack) {
  SpriteFixture s;
  DrawSprites(s.g);
  const auto& calls = s.gfx.calls;
  const auto cells = s.gfx.imagesOf(s.assets.BKTK);
  ASSERT_EQ(cells.size(), 60u);
  for (int c = 0; c < 60; ++c) {
    // imagesOf returns pointers into the call list, so cell c is the c-th BKTK draw and uses frame
    // c.
    EXPECT_EQ(cells[c]->frame, c);
    EXPECT_FLOAT_EQ(cells[c]->x, 0);
    EXPECT_FLOAT_EQ(cells[c]->y, 0);
    EXPECT_EQ(cells[c]->state.r + cells[c]->state.g + cells[c]->state.b, 0);
    EXPECT_FLOAT_EQ(cells[c]->state.originX, 0);
    // Each cell is shown before the next is drawn.
    EXPECT_EQ((cells[c] + 1)->kind, DrawCall::Flip);
  }
  EXPECT_EQ(s.gfx.flips, 60);
  // Cleared before the first cell and after the last.
  EXPECT_EQ((cells[0] - 1)->kind, DrawCall::Cls);
  EXPECT_EQ(calls.back().kind, DrawCall::Cls);

  // The state the first frame of play inherits.
  const plat::RenderState& st = s.gfx.state();
  EXPECT_FLOAT_EQ(st.originX, 0);
  EXPECT_FLOAT_EQ(st.originY, 0);
  // The warm-up leaves black as the draw colour, and play starts with it.
  EXPECT_EQ(st.r + st.g + st.b, 0);
  EXPECT_FLOAT_EQ(st.lineWidth, 6);
  EXPECT_EQ(st.vpX, 0);
  EXPECT_EQ(st.vpY, 0);
  EXPECT_EQ(st.vpW, 1280);
  EXPECT_EQ(st.vpH, 700);
  EXPECT_EQ(st.blend, plat::Blend::Alpha);
  EXPECT_FLOAT_EQ(st.alpha, 0.925f);
}
