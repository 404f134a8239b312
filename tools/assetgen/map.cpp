// The top-view map (30720 x 352, 1 px = 1 map unit) and the eight tunnel covers. The rails come
// from the game's own track generator, so they lie exactly where the cars run.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "painters.h"
#include "sim/game.h"
#include "sim/layout_points.h"
#include "sim/sim.h"

namespace ag {
namespace {

constexpr int W = kMapWidth, H = 352;

struct Pt {
  double x, y;
};

std::uint8_t U8(double v) {
  return static_cast<std::uint8_t>(std::max(0.0, std::min(255.0, v + 0.5)));
}

// Painted on the station houses, in the order of kStationHouses.
const char* const kStationNames[8] = {"WestPort", "SmallVille", "LittleTon", "LakeShore",
                                      "LostMine", "RiverFront", "Summit",    "EsterBurg"};

// A station house's rectangle as x, y, w, h in the painter's doubles.
std::array<double, 4> Lit(const StationHouse& s) {
  return {static_cast<double>(s.x), static_cast<double>(s.y), static_cast<double>(s.w),
          static_cast<double>(s.h)};
}

struct Run {
  int track;
  int x0, x1;  // inclusive
};

class MapModel {
 public:
  std::unique_ptr<Game> g = MakeGame();
  std::vector<Run> runs;
  std::vector<float> dist;  // distance to the nearest rail centreline, capped
  Raster coverSource;       // the finished map without track 1 inside the tunnels
  Raster finished;

  MapModel() {
    InitTables(*g);
    MapsTrack(*g);
    PlaceSignals(*g);
    for (int j = 1; j <= 7; ++j) {
      int x = 0;
      while (x < W) {
        if (g->gRail[x][j] == 0) {
          ++x;
          continue;
        }
        const int s = x;
        while (x < W && g->gRail[x][j] != 0) ++x;
        if (x - 1 > s) runs.push_back({j, s, x - 1});
      }
    }
    BuildDistance();
    Paint();
  }

  float rail(int x, int j) const { return g->gRail[std::clamp(x, 0, W - 1)][j]; }
  float d(int x, int y) const { return dist[static_cast<std::size_t>(y) * W + x]; }
  float dAt(double x, double y) const {
    const int xi = std::clamp(static_cast<int>(x), 0, W - 1),
              yi = std::clamp(static_cast<int>(y), 0, H - 1);
    return d(xi, yi);
  }

  // Track 1's centre at x (for the hills of the tunnels).
  double main(int x) const { return rail(x, 1); }

 private:
  void BuildDistance();
  void Paint();
};

void MapModel::BuildDistance() {
  dist.assign(static_cast<std::size_t>(W) * H, 1e9f);
  // Seed along each rail centreline, filling the span between neighbouring samples.
  for (const Run& r : runs)
    for (int x = r.x0; x <= r.x1; ++x) {
      const double y0 = rail(x, r.track), y1 = x < r.x1 ? rail(x + 1, r.track) : y0;
      const int lo = static_cast<int>(std::floor(std::min(y0, y1))),
                hi = static_cast<int>(std::ceil(std::max(y0, y1)));
      for (int y = std::max(0, lo); y <= std::min(H - 1, hi); ++y)
        dist[static_cast<std::size_t>(y) * W + x] = 0;
    }
  // Two-pass chamfer distance.
  const float a = 1.0f, b = 1.4142f;
  auto at = [&](int x, int y) -> float& { return dist[static_cast<std::size_t>(y) * W + x]; };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      float v = at(x, y);
      if (x > 0) v = std::min(v, at(x - 1, y) + a);
      if (y > 0) {
        v = std::min(v, at(x, y - 1) + a);
        if (x > 0) v = std::min(v, at(x - 1, y - 1) + b);
        if (x < W - 1) v = std::min(v, at(x + 1, y - 1) + b);
      }
      at(x, y) = v;
    }
  for (int y = H - 1; y >= 0; --y)
    for (int x = W - 1; x >= 0; --x) {
      float v = at(x, y);
      if (x < W - 1) v = std::min(v, at(x + 1, y) + a);
      if (y < H - 1) {
        v = std::min(v, at(x, y + 1) + a);
        if (x < W - 1) v = std::min(v, at(x + 1, y + 1) + b);
        if (x > 0) v = std::min(v, at(x - 1, y + 1) + b);
      }
      at(x, y) = std::min(v, 400.0f);
    }
}

// ---- the landscape, pixel by pixel ----

struct Terrain {
  const MapModel& m;
  Noise n1{101}, n2{202}, n3{303}, n4{404}, n5{505};

  // Hill strength 0..1 around the tunnels.
  double hill(double x, double y) const {
    double best = 0;
    for (int t = 0; t < 8; ++t) {
      const double L = m.g->TunL[t], R = m.g->TunR[t];
      if (x < L - 220 || x > R + 220) continue;
      const int xi = std::clamp(static_cast<int>(x), static_cast<int>(L), static_cast<int>(R));
      const double ty = m.main(xi);
      const double slope = (m.main(xi + 1) - m.main(xi - 1)) / 2;
      const double across = std::abs(y - ty) / std::sqrt(1 + slope * slope);
      // Radius about the track inside, tapering beyond the portals.
      const double outside = std::max(L - x, x - R);
      double radius = 95 + 70 * n1.fbm(x / 90.0, y / 90.0 + t * 7, 3);
      if (outside > 0) radius -= outside * 0.75;
      const double v = 1 - Smooth(radius - 18, radius + 6, across);
      best = std::max(best, v);
    }
    return best;
  }

  bool water(double x, double y, Rgb& c) const {
    // Harbour to the west, lake at LakeShore, river at RiverFront.
    const double shore = 1160 + 18 * (n2.fbm(y / 40.0, 3, 3) - 0.5);
    double deep = -1;
    if (x < shore) deep = (shore - x) / 200;
    const double ex = (x - 13870) / 190, ey = (y - 255) / 75;
    const double e = std::sqrt(ex * ex + ey * ey) + 0.15 * (n2.fbm(x / 30.0, y / 30.0, 3) - 0.5);
    if (e < 1) deep = std::max(deep, (1 - e) * 0.8);
    const double rx = 21080 + 14 * std::sin(y / 40.0) + 8 * (n2.fbm(y / 25.0, 9, 2) - 0.5);
    if (std::abs(x - rx) < 24) deep = std::max(deep, (24 - std::abs(x - rx)) / 40);
    if (deep < 0) return false;
    const double wave = n3.fbm(x / 6.0, y / 2.5, 3);
    const Rgb shallow = rgb8(84, 126, 128), deepc = rgb8(46, 84, 110);
    c = Mix(shallow, deepc, Smooth(0, 0.6, deep));
    c = Scale(c, 0.9 + 0.22 * wave);
    if (deep < 0.03) c = Mix(rgb8(150, 140, 110), c, deep / 0.03);  // sandy margin
    return true;
  }

  // The patchwork of the countryside: warped grid cells of 150 x 88, the plot a point lies in
  // and where in it.
  struct Plot {
    int cx, cy;
    double fx, fy;
  };
  Plot plot(double x, double y) const {
    const double wx = x + 40 * (n4.at(x / 200.0, y / 200.0) - 0.5) * 2;
    const double wy = y + 25 * (n4.at(x / 150.0 + 5, y / 150.0) - 0.5) * 2;
    const int cx = static_cast<int>(std::floor(wx / 150)),
              cy = static_cast<int>(std::floor(wy / 88));
    return {cx, cy, wx - cx * 150.0, wy - cy * 88.0};
  }

  Rgb fields(double x, double y) const {
    // Each plot a crop.
    const auto [cx, cy, fx, fy] = plot(x, y);
    const double kind = n5.lattice(cx, cy);
    Rgb c;
    if (kind < 0.3) {  // pasture
      c = Scale(rgb8(112, 148, 70), 0.9 + 0.2 * n3.fbm(x / 8.0, y / 8.0, 3));
    } else if (kind < 0.5) {  // wheat, with drill lines
      const double lines = 0.5 + 0.5 * std::sin((fx + fy * 0.3) * 1.6);
      c = Scale(rgb8(184, 162, 92), 0.88 + 0.12 * lines + 0.08 * (n3.at(x / 5.0, y / 5.0) - 0.5));
    } else if (kind < 0.65) {  // ploughed
      const double furrow = 0.5 + 0.5 * std::sin(fy * 1.9 + fx * 0.1);
      c = Scale(rgb8(128, 98, 70), 0.82 + 0.2 * furrow);
    } else if (kind < 0.85) {  // meadow
      c = Scale(rgb8(124, 156, 78), 0.88 + 0.2 * n3.fbm(x / 12.0, y / 12.0, 3));
    } else {  // young green crop in rows
      const double lines = 0.5 + 0.5 * std::sin(fx * 1.3);
      c = Scale(rgb8(96, 138, 64), 0.86 + 0.16 * lines);
    }
    // Hedgerows along the cell borders.
    const double edge = std::min(std::min(fx, 150 - fx), std::min(fy, 88 - fy));
    if (edge < 2.2) c = Scale(rgb8(66, 96, 46), 0.85 + 0.3 * n3.at(x / 2.0, y / 2.0));
    return c;
  }

  // EsterBurg's gardens take whole plots, more of them the further east, so the town's edge runs
  // along the hedgerows and not down a straight line.
  bool gardened(double x, double y) const {
    const Plot p = plot(x, y);
    return (p.cx + 0.5) * 150 > 29540 + 320 * (n5.lattice(p.cx + 77, p.cy + 311) - 0.5);
  }

  // A gardened plot: strips of lawn and vegetable beds, each its own shade, between low hedges,
  // over a mottled ground; the plot's own hedgerow as in the fields.
  Rgb gardens(double x, double y) const {
    const Plot p = plot(x, y);
    const double sx = x + 6 * (n3.at(x / 40.0, y / 40.0 + 9) - 0.5);
    const int strip = static_cast<int>(std::floor(sx / 17));
    const double along = sx - strip * 17.0;
    const double tone = n5.lattice(strip + 4001, p.cy * 7 + static_cast<int>(p.fy / 30) + 977);
    Rgb c;
    if (tone > 0.8) {
      const double rows = 0.5 + 0.5 * std::sin(y * 2.2);
      c = Scale(rgb8(122, 100, 72), 0.88 + 0.14 * rows);
    } else {
      c = Mix(rgb8(108, 138, 74), rgb8(134, 150, 88), tone / 0.8);
    }
    c = Scale(c, 0.86 + 0.24 * n3.fbm(x / 5.0, y / 5.0, 3));
    if (along < 0.9) c = Scale(c, 0.8);
    const double edge = std::min(std::min(p.fx, 150 - p.fx), std::min(p.fy, 88 - p.fy));
    if (edge < 2.2) c = Scale(rgb8(66, 96, 46), 0.85 + 0.3 * n3.at(x / 2.0, y / 2.0));
    return c;
  }

  // Trees: a jittered grid of crowns of radius r; returns 0 none, 1 lit crown, with shading.
  bool tree(double x, double y, double density, double cell, Rgb& out, bool& shadow) const {
    shadow = false;
    auto crown = [&](double px, double py, double& shade) {
      const int gx = static_cast<int>(std::floor(px / cell)),
                gy = static_cast<int>(std::floor(py / cell));
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int cx = gx + dx, cy = gy + dy;
          if (n1.lattice(cx * 3 + 1, cy * 5 + 2) > density) continue;
          const double tx = (cx + 0.2 + 0.6 * n2.lattice(cx, cy)) * cell;
          const double ty = (cy + 0.2 + 0.6 * n3.lattice(cx, cy)) * cell;
          const double r = cell * (0.42 + 0.25 * n4.lattice(cx, cy));
          const double ddx = px - tx, ddy = py - ty;
          const double d2 = ddx * ddx + ddy * ddy;
          if (d2 < r * r) {
            // Lit from the south-east.
            shade = 0.75 + 0.45 * ((ddx + ddy) / (2 * r)) - 0.25 * (d2 / (r * r));
            return true;
          }
        }
      return false;
    };
    double shade = 0;
    if (crown(x, y, shade)) {
      const Rgb base = Mix(rgb8(52, 92, 44), rgb8(74, 104, 44), n5.at(x / 60.0, y / 60.0));
      out = Scale(base, std::max(0.55, shade + 0.1 * (n3.at(x * 0.7, y * 0.7) - 0.5)));
      return true;
    }
    double s2 = 0;
    if (crown(x + 2.5, y + 2.5, s2)) shadow = true;
    return false;
  }

  Rgb colour(int x, int y) const {
    const double fx = x + 0.5, fy = y + 0.5;
    float dtrack = m.d(x, y);
    // Inside a tunnel the hill runs on unbroken over track 1.
    for (int t = 0; t < 8; ++t)
      if (x >= m.g->TunL[t] && x < m.g->TunR[t] && y >= m.g->TunT[t] && y < m.g->TunB[t])
        dtrack = 100;
    Rgb c;
    if (water(fx, fy, c)) return c;
    const double hl = hill(fx, fy);
    // Ground: fields in the farmland, meadow and scrub elsewhere.
    const double woods = n1.fbm(fx / 260.0, fy / 260.0 + 3, 4);
    const bool garden = gardened(fx, fy);
    const bool town = garden || (fx > 1180 && fx < 1820 && fy > 292) ||
                      (fx > 4900 && fx < 5300 && fy > 300);
    Rgb ground = garden ? gardens(fx, fy) : fields(fx, fy);
    // Summit rocks and the mine's spoil.
    const double rockiness = (fx > 25080 && fx < 25920) ? 0.7 : 0.0;
    if (rockiness > 0) {
      const double r = n2.fbm(fx / 30.0, fy / 30.0, 4);
      ground = Mix(ground, Scale(rgb8(138, 130, 118), 0.8 + 0.4 * r),
                   Smooth(0.35, 0.55, r + rockiness * 0.3));
    }
    // Hill relief: shaded by a height field, rock on the steeper upper slopes.
    if (hl > 0) {
      auto height = [&](double px, double py) {
        return hill(px, py) * (60 + 50 * n2.fbm(px / 70.0, py / 70.0, 4)) +
               8 * n3.fbm(px / 12.0, py / 12.0, 3);
      };
      const double h0 = height(fx, fy), hx = height(fx + 1.5, fy), hy = height(fx, fy + 1.5);
      // Light from the south-east: slopes facing +x,+y are lit.
      const double lit = std::clamp(1.0 - 0.06 * ((hx - h0) + (hy - h0)), 0.55, 1.35);
      const double rock = Smooth(0.5, 0.8, n4.fbm(fx / 40.0, fy / 40.0, 3) * 0.6 + hl * 0.5);
      Rgb hc = Mix(rgb8(96, 128, 66), rgb8(132, 124, 110), rock);
      hc = Scale(hc, 0.85 + 0.25 * n3.fbm(fx / 7.0, fy / 7.0, 3));
      ground = Mix(ground, Scale(hc, lit), Smooth(0, 0.35, hl));
      // Rim shade where the hill falls away.
      if (hl > 0.05 && hl < 0.35) ground = Scale(ground, 0.82 + 0.5 * std::abs(hl - 0.2));
      // A rocky cutting along the track outside the tunnel.
      if (dtrack < 14) ground = Mix(ground, Scale(rgb8(140, 128, 108), lit), 0.6 * hl);
    }
    // Woods and single trees, clear of the tracks.
    if (dtrack > 9 && !town) {
      double density = Smooth(0.52, 0.62, woods) * 0.95 + 0.03;
      if (hl > 0.3) density = std::max(density, 0.45 * hl);
      if (rockiness > 0) density *= 0.3;
      Rgb t;
      bool shadow;
      if (tree(fx, fy, density, 7.0, t, shadow)) return t;
      if (shadow) ground = Scale(ground, 0.62);
    }
    return ground;
  }
};

// ---- vector layers on top ----

// A building seen from above: shadow up-left, roof with a ridge and shading.
void House(cairo_t* cr, double x, double y, double w, double h, Rgb roof, bool ridgeAlongX) {
  FillBox(cr, x - 3, y - 3, w, h, rgb8(0, 0, 0), 0.35);
  FillBox(cr, x, y, w, h, Scale(roof, 0.8));
  if (ridgeAlongX) {
    FillBox(cr, x, y, w, h / 2, Scale(roof, 0.72));
    FillBox(cr, x, y + h / 2, w, h / 2, Scale(roof, 1.08));
    FillBox(cr, x, y + h / 2 - 0.5, w, 1, Scale(roof, 0.6));
  } else {
    FillBox(cr, x, y, w / 2, h, Scale(roof, 0.72));
    FillBox(cr, x + w / 2, y, w / 2, h, Scale(roof, 1.08));
    FillBox(cr, x + w / 2 - 0.5, y, 1, h, Scale(roof, 0.6));
  }
  cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
  Src(cr, Scale(roof, 0.5));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

const Rgb kRoofs[] = {rgb8(150, 70, 54), rgb8(110, 106, 112), rgb8(128, 86, 60), rgb8(96, 92, 96),
                      rgb8(160, 96, 64)};

// Houses scattered in a zone, each checked clear of tracks and water.
std::vector<std::array<double, 4>> gPlaced;  // houses placed so far, to keep them apart

bool Free(double x, double y, double w, double h) {
  for (const auto& b : gPlaced)
    if (x < b[0] + b[2] + 5 && b[0] < x + w + 5 && y < b[1] + b[3] + 5 && b[1] < y + h + 5)
      return false;
  return true;
}

void Town(cairo_t* cr, const MapModel& m, const Terrain& t, Rng& r, double x0, double x1, double y0,
          double y1, int tries) {
  Rgb dummy;
  for (int k = 0; k < tries; ++k) {
    const double w = r.range(10, 22), h = r.range(8, 16);
    const double x = r.range(x0, x1 - w), y = r.range(y0, y1 - h);
    bool ok = Free(x, y, w, h);
    for (double px : {x - 4, x + w + 2})
      for (double py : {y - 4, y + h + 2, y + h / 2})
        if (m.dAt(px, py) < 11 || t.water(px, py, dummy) || t.hill(px, py) > 0.2) ok = false;
    if (!ok) continue;
    gPlaced.push_back({x, y, w, h});
    House(cr, x, y, w, h, kRoofs[r.below(5)], r.uni() < 0.5);
  }
}

void Road(cairo_t* cr, const std::vector<Pt>& pts, double width) {
  if (pts.size() < 2) return;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int pass = 0; pass < 2; ++pass) {
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (const Pt& p : pts) cairo_line_to(cr, p.x, p.y);
    cairo_set_line_width(cr, pass == 0 ? width + 2 : width);
    Src(cr, pass == 0 ? rgb8(104, 98, 80) : rgb8(150, 138, 112));
    cairo_stroke(cr);
  }
}

cairo_pattern_t* GravelPattern() {
  static cairo_surface_t* s = nullptr;
  if (!s) {
    s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    Noise n(77, 0, 0);
    unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const double v = 118 + 34 * (n.lattice(x, y) - 0.5) + 16 * (n.at(x / 3.0, y / 3.0) - 0.5);
        auto* p = reinterpret_cast<std::uint32_t*>(d + y * stride) + x;
        *p = 0xff000000u | (U8(v * 1.03) << 16) | (U8(v * 0.97) << 8) | U8(v * 0.88);
      }
    cairo_surface_mark_dirty(s);
  }
  cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  return p;
}

// Offsets a run's centreline perpendicular to its local direction.
std::vector<Pt> Offset(const MapModel& m, const Run& r, int xa, int xb, double off) {
  std::vector<Pt> pts;
  for (int x = xa; x <= xb; ++x) {
    const int xl = std::max(r.x0, x - 1), xr = std::min(r.x1, x + 1);
    const double dx = xr - xl, dy = m.rail(xr, r.track) - m.rail(xl, r.track);
    const double len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    pts.push_back({x + nx * off, m.rail(x, r.track) + ny * off});
  }
  return pts;
}

void Polyline(cairo_t* cr, const std::vector<Pt>& pts) {
  cairo_move_to(cr, pts[0].x, pts[0].y);
  for (std::size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
}

// Ballast, sleepers and rails of part of a run.
void DrawTrack(cairo_t* cr, const MapModel& m, const Run& r, int xa, int xb, int layer) {
  if (xb <= xa) return;
  const std::vector<Pt> centre = Offset(m, r, xa, xb, 0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (layer == 0) {
    Polyline(cr, centre);
    cairo_set_line_width(cr, 13);
    Src(cr, rgb8(96, 88, 74), 0.6);
    cairo_stroke(cr);
    Polyline(cr, centre);
    cairo_set_line_width(cr, 12);
    cairo_pattern_t* p = GravelPattern();
    cairo_set_source(cr, p);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    return;
  }
  if (layer == 1) {
    // Sleepers every 2 units along the track.
    double acc = 0;
    for (std::size_t i = 1; i < centre.size(); ++i) {
      const double dx = centre[i].x - centre[i - 1].x, dy = centre[i].y - centre[i - 1].y;
      const double seg = std::hypot(dx, dy);
      const double nx = -dy / seg, ny = dx / seg;
      while (acc <= seg) {
        const double t = acc / seg;
        const double px = centre[i - 1].x + dx * t, py = centre[i - 1].y + dy * t;
        cairo_move_to(cr, px - nx * 4.25, py - ny * 4.25);
        cairo_line_to(cr, px + nx * 4.25, py + ny * 4.25);
        acc += 2.0;
      }
      acc -= seg;
    }
    cairo_set_line_width(cr, 0.75);
    Src(cr, rgb8(72, 52, 38));
    cairo_stroke(cr);
    return;
  }
  // Rails: two 1-px lines at +-2.35, steel grey with a bright head.
  for (double off : {-2.35, 2.35}) {
    Polyline(cr, Offset(m, r, xa, xb, off));
    cairo_set_line_width(cr, 1.4);
    Src(cr, rgb8(222, 224, 230));
    cairo_stroke(cr);
  }
}

void BufferStop(cairo_t* cr, const MapModel& m, const Run& r, bool atEnd) {
  const int x = atEnd ? r.x1 : r.x0;
  const int xn = atEnd ? std::max(r.x0, x - 2) : std::min(r.x1, x + 2);
  const double dx = x - xn, dy = m.rail(x, r.track) - m.rail(xn, r.track);
  const double len = std::hypot(dx, dy);
  const double ux = dx / len, uy = dy / len;
  const double cx = x + ux * 2.5, cy = m.rail(x, r.track) + uy * 2.5;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, std::atan2(uy, ux));
  FillBox(cr, -1.5, -4.5, 3, 9, rgb8(120, 40, 30));
  FillBox(cr, 1, -4.5, 0.8, 9, rgb8(200, 180, 60));
  cairo_restore(cr);
}

void MapModel::Paint() {
  Terrain t{*this};
  Raster base(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const Rgb c = t.colour(x, y);
      std::uint8_t* p = base.at(x, y);
      p[0] = U8(c.r * 255), p[1] = U8(c.g * 255), p[2] = U8(c.b * 255), p[3] = 255;
    }
  Canvas cv(W, H);
  cv.put(base);
  base = Raster();
  cairo_t* cr = cv.cr();
  Rng rng("Grafix/Backgrds/BkTk60.jpg");
  gPlaced.clear();
  for (const StationHouse& s : kStationHouses) {
    const auto r = Lit(s);
    gPlaced.push_back({r[0] - 4, r[1] - 3, r[2] + 8, r[3] + 6});
  }
  for (const FuelPoint& f : kFuelPoints)
    gPlaced.push_back({f.x - 62.0, rail(f.x - 33, f.track) - 32.0, 56, 26});

  // Harbour: quay edge, piers and boats.
  FillBox(cr, 1150, 0, 12, H, rgb8(128, 122, 110));
  for (double y : {40.0, 140.0, 250.0}) {
    FillBox(cr, 1040, y, 112, 10, rgb8(112, 92, 70));
    for (double x = 1044; x < 1150; x += 8) FillBox(cr, x, y, 1, 10, rgb8(84, 68, 52));
  }
  for (int k = 0; k < 9; ++k) {
    const double bx = rng.range(300, 1020), by = rng.range(20, 330), L = rng.range(18, 42);
    cairo_save(cr);
    cairo_translate(cr, bx, by);
    cairo_rotate(cr, rng.range(-0.4, 0.4));
    cairo_move_to(cr, -L / 2, -L * 0.16);
    cairo_line_to(cr, L * 0.3, -L * 0.16);
    cairo_line_to(cr, L / 2, 0);
    cairo_line_to(cr, L * 0.3, L * 0.16);
    cairo_line_to(cr, -L / 2, L * 0.16);
    cairo_close_path(cr);
    Src(cr, k % 3 == 0 ? rgb8(150, 60, 44) : rgb8(90, 80, 70));
    cairo_fill(cr);
    FillBox(cr, -L * 0.3, -L * 0.09, L * 0.4, L * 0.18, rgb8(140, 130, 112));
    cairo_restore(cr);
  }

  // Roads: a country road that weaves through the widest gaps between the tracks.
  {
    std::vector<Pt> pts;
    for (int x = 1200; x <= 29560; x += 24) {
      double bestY = 330, best = -1;
      for (int y = 10; y < H - 8; y += 4) {
        const double v = dAt(x, y) - 0.002 * std::abs(y - 200);
        if (v > best) best = v, bestY = y;
      }
      pts.push_back({static_cast<double>(x), bestY});
    }
    // Smooth, then break wherever it would need to run along a track.
    for (int it = 0; it < 6; ++it)
      for (std::size_t i = 1; i + 1 < pts.size(); ++i)
        pts[i].y = (pts[i - 1].y + 2 * pts[i].y + pts[i + 1].y) / 4;
    std::vector<Pt> seg;
    Rgb dummy;
    for (const Pt& p : pts) {
      const bool ok = dAt(p.x, p.y) > 12 && !t.water(p.x, p.y, dummy) && t.hill(p.x, p.y) < 0.4;
      if (ok) {
        seg.push_back(p);
      } else {
        if (seg.size() > 6) Road(cr, seg, 4);
        seg.clear();
      }
    }
    if (seg.size() > 6) Road(cr, seg, 4);
  }

  // Towns and villages.
  Town(cr, *this, t, rng, 1190, 1800, 292, 352, 120);  // WestPort
  Town(cr, *this, t, rng, 1200, 2800, 0, 100, 80);
  Town(cr, *this, t, rng, 4900, 5900, 0, 352, 160);     // SmallVille
  Town(cr, *this, t, rng, 8800, 9900, 80, 352, 140);    // LittleTon
  Town(cr, *this, t, rng, 13100, 13600, 250, 352, 40);  // LakeShore
  Town(cr, *this, t, rng, 21300, 22400, 0, 352, 140);   // RiverFront
  Town(cr, *this, t, rng, 25100, 25900, 280, 352, 30);  // Summit
  Town(cr, *this, t, rng, 28100, 29500, 180, 352, 80);  // EsterBurg yard side
  // EsterBurg town: a street grid, a church and a castle.
  for (double y = 30; y < H; y += 80) Road(cr, {{29560, y}, {30700, y + 6}}, 5);
  for (double x = 29640; x < 30700; x += 150) Road(cr, {{x, 0}, {x + 10, 352}}, 5);
  gPlaced.push_back({30050, 180, 80, 50});   // church
  gPlaced.push_back({30465, 75, 150, 120});  // castle
  // Terraces along every street: houses shoulder to shoulder, gardens behind.
  for (double sy = 30; sy < H; sy += 80)
    for (int side = -1; side <= 1; side += 2)
      for (double x = 29650; x < 30690;) {
        const double w = rng.range(11, 19), h = rng.range(10, 14);
        const double y =
            side < 0 ? sy + (x - 29560) * 6 / 1140 - 5 - h : sy + (x - 29560) * 6 / 1140 + 5;
        const double gx = std::fmod(x - 29640 + 300, 150.0);
        if (gx < 9 || gx > 150 - w - 6 || y < 0 || y + h > H || rng.uni() < 0.12 ||
            !Free(x, y, w, h - 2)) {
          x += 6;
          continue;
        }
        gPlaced.push_back({x, y, w, h - 2});
        House(cr, x, y, w, h, kRoofs[rng.below(5)], true);
        x += w + 1;
      }
  {
    // Church: a cross-shaped roof with a tower.
    const double cx = 30060, cy = 200;
    FillBox(cr, cx - 3, cy - 3, 60, 18, rgb8(0, 0, 0), 0.35);
    House(cr, cx, cy, 60, 18, rgb8(96, 96, 104), true);
    House(cr, cx + 36, cy - 12, 14, 42, rgb8(96, 96, 104), false);
    House(cr, cx - 12, cy + 1, 14, 16, rgb8(120, 110, 100), true);
    // Castle on the hill at the east end.
    const double kx = 30480, ky = 90;
    FillBox(cr, kx - 3, ky - 3, 120, 90, rgb8(0, 0, 0), 0.35);
    cairo_rectangle(cr, kx, ky, 120, 90);
    Src(cr, rgb8(140, 132, 120));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    for (double x : {kx, kx + 120})
      for (double y : {ky, ky + 90}) {
        Disc(cr, x, y, 10, rgb8(120, 112, 102));
      }
    House(cr, kx + 40, ky + 25, 40, 40, rgb8(110, 100, 96), true);
  }

  // Turntable pits and roundhouse floors.
  struct TT {
    double x, y, dir;  // dir: +1 roundhouse to the east, -1 to the west
  } tts[2] = {{2345, 120, 1}, {28392, 104, -1}};
  for (const TT& tt : tts) {
    // Floor: an annular sector of cinders under the roof.
    cairo_new_path(cr);
    const double a0 = tt.dir > 0 ? -kPi / 6 : kPi - kPi / 6, a1 = a0 + kPi / 3;
    cairo_arc(cr, tt.x, tt.y, 212, a0, a1);
    cairo_arc_negative(cr, tt.x, tt.y, 78, a1, a0);
    cairo_close_path(cr);
    FillAndEdge(cr, rgb8(96, 90, 84), rgb8(70, 64, 60), 3);
    // The pit.
    Disc(cr, tt.x, tt.y, 53, rgb8(142, 134, 120));
    Disc(cr, tt.x, tt.y, 50, rgb8(74, 70, 64));
    cairo_arc(cr, tt.x, tt.y, 47, 0, 2 * kPi);
    Src(cr, rgb8(150, 150, 156));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }

  // Platforms along the lamp rows (the ballast drawn later trims them at the track edge).
  auto platform = [&](std::vector<Pt> poly) {
    cairo_move_to(cr, poly[0].x, poly[0].y);
    for (const Pt& p : poly) cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
    FillAndEdge(cr, rgb8(138, 130, 120), rgb8(158, 150, 134), 1.2);
  };
  platform({{1230, 273}, {1800, 273}, {1800, 286}, {1230, 286}});
  platform({{5370, 290}, {5695, 290}, {5695, 302}, {5370, 302}});
  platform({{8975, 48}, {9380, 48}, {9380, 62}, {8975, 62}});
  platform({{13750, 51}, {13830, 51}, {13830, 65}, {13750, 65}});
  platform({{13420, 262}, {13626, 70}, {13606, 58}, {13404, 246}});
  platform({{16250, 45.5}, {16570, 45.5}, {16570, 53}, {16250, 53}});
  platform({{21722, 292}, {22080, 50}, {22066, 42}, {21708, 282}});
  platform({{25480, 268}, {25560, 268}, {25560, 276}, {25480, 276}});
  platform({{28990, 292}, {29315, 292}, {29315, 300.5}, {28990, 300.5}});
  platform({{29430, 292}, {29490, 292}, {29490, 300.5}, {29430, 300.5}});

  // Station name boards on the lit rectangles: white on near black, since the night tints the
  // map to 38/255 and leaves no more than that between the lightest and darkest paint; lettered
  // as large as the board holds, so they read at the smallest zoom step.
  for (int k = 0; k < 8; ++k) {
    const auto r = Lit(kStationHouses[k]);
    FillBox(cr, r[0] - 4, r[1] - 3, r[2] + 8, r[3] + 6, rgb8(150, 140, 122));  // forecourt
    FillBox(cr, r[0] - 4, r[1] - 3.5, r[2] + 6, r[3] + 5, rgb8(0, 0, 0), 0.3);
    RoundRect(cr, r[0] - 2.5, r[1] - 2, r[2] + 5, r[3] + 4, 1.5);
    FillAndEdge(cr, rgb8(20, 20, 22), rgb8(196, 190, 176), 0.9);
    SetFont(cr, true, 1);
    double ink[4];
    TextInk(cr, kStationNames[k], ink);
    const double size =
        std::min((r[2] + 2) / KernedWidth(cr, kStationNames[k]), (r[3] - 1) / (ink[3] - ink[1]));
    SetFont(cr, true, size);
    Src(cr, rgb8(255, 255, 255));
    KernedText(cr, kStationNames[k], r[0] + r[2] / 2, r[1] + r[3] / 2 - size * (ink[1] + ink[3]) / 2,
               Align::Centre);
  }

  // Fuelling installations north of the fuel track: coal stage, water tank, spout.
  for (const FuelPoint& f : kFuelPoints) {
    const double xf = f.x;
    const double ry = rail(static_cast<int>(xf - 33), f.track);
    House(cr, xf - 60, ry - 30, 34, 20, rgb8(104, 80, 60), true);
    Disc(cr, xf - 16, ry - 19, 7, rgb8(0, 0, 0), 0.35);
    Disc(cr, xf - 14, ry - 17, 7, rgb8(86, 96, 108));
    Disc(cr, xf - 14, ry - 17, 4, rgb8(120, 132, 146));
    FillBox(cr, xf - 35, ry - 11, 4, 4, rgb8(50, 50, 54));  // spout arm toward the tender
    FillBox(cr, xf - 48, ry - 10, 26, 1.5, rgb8(40, 40, 44));
  }

  // Lamp posts and signal bases.
  for (const LampPoint& p : kStationLamps) {
    FillBox(cr, p.x - 2.5, p.y - 2.5, 2, 2, rgb8(0, 0, 0), 0.35);
    FillBox(cr, p.x - 1, p.y - 1, 2, 2, rgb8(40, 40, 44));
  }
  for (const LampPoint& p : kYardLamps) {
    FillBox(cr, p.x - 3, p.y - 3, 3, 3, rgb8(0, 0, 0), 0.35);
    FillBox(cr, p.x - 1.5, p.y - 1.5, 3, 3, rgb8(50, 50, 56));
  }
  for (int i = 0; i < 32; ++i) {
    if (g->Xsg[i] == 0) continue;
    FillBox(cr, g->Xsg[i] - 1.5, g->Ysg[i] - 1.5, 3, 3, rgb8(44, 44, 48));
  }

  // The mine: adit at the branch end, spoil heaps and a headframe.
  Disc(cr, 16850, 39, 12, rgb8(80, 74, 66));
  Disc(cr, 16850, 39, 6, rgb8(26, 24, 22));
  for (int k = 0; k < 5; ++k) {
    const double x = 16150 + k * 130, y = 14 + (k % 2) * 6;
    if (dAt(x, y) < 16 || !Free(x - 10, y - 10, 20, 20)) continue;  // clear of the name board
    cairo_arc(cr, x, y, 10, 0, 2 * kPi);
    cairo_pattern_t* p = cairo_pattern_create_radial(x + 3, y + 3, 1, x, y, 10);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.5, 0.48, 0.46);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.3, 0.29, 0.28);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }

  // River bridge under track 1.
  {
    const int bx = 21080;
    const double by = rail(bx, 1);
    FillBox(cr, bx - 34, by - 10, 68, 20, rgb8(90, 84, 78));
    FillBox(cr, bx - 34, by - 10, 68, 2.5, rgb8(60, 56, 54));
    FillBox(cr, bx - 34, by + 7.5, 68, 2.5, rgb8(60, 56, 54));
  }

  // Tracks: ballast everywhere first, then sleepers, then rails; track 1 inside the tunnels
  // comes last, after the cover source is taken.
  auto inTunnel = [&](int x) {
    for (int k = 0; k < 8; ++k)
      if (x >= g->TunL[k] && x < g->TunR[k]) return k;
    return -1;
  };
  auto pieces = [&](const Run& r, bool tunnelPart) {
    std::vector<std::pair<int, int>> out;
    if (r.track != 1) {
      if (!tunnelPart) out.push_back({r.x0, r.x1});
      return out;
    }
    int s = r.x0;
    bool in = inTunnel(s) >= 0;
    for (int x = r.x0 + 1; x <= r.x1 + 1; ++x) {
      const bool now = x <= r.x1 && inTunnel(x) >= 0;
      if (x > r.x1 || now != in) {
        if (in == tunnelPart) out.push_back({std::max(r.x0, s - 1), std::min(r.x1, x)});
        s = x;
        in = now;
      }
    }
    return out;
  };
  for (int layer = 0; layer < 3; ++layer)
    for (const Run& r : runs)
      for (auto [a, b] : pieces(r, false)) DrawTrack(cr, *this, r, a, b, layer);
  // Buffer stops at plain ends (not at switches or in the turntable pits).
  for (const Run& r : runs)
    for (bool atEnd : {false, true}) {
      const int x = atEnd ? r.x1 : r.x0;
      const double y = rail(x, r.track);
      bool joins = false;
      for (int j = 1; j <= 7; ++j) {
        if (j == r.track) continue;
        for (int dx = -3; dx <= 3 && !joins; ++dx) {
          const float o = rail(x + dx, j);
          if (o != 0 && std::abs(o - y) < 3.5) joins = true;
        }
      }
      const bool pit =
          std::hypot(x - 2345.0, y - 120) < 56 || std::hypot(x - 28392.0, y - 104) < 56;
      if (!joins && !pit) BufferStop(cr, *this, r, atEnd);
    }
  coverSource = cv.raster();
  for (int layer = 0; layer < 3; ++layer)
    for (const Run& r : runs)
      for (auto [a, b] : pieces(r, true)) DrawTrack(cr, *this, r, a, b, layer);
  finished = cv.raster();
}

MapModel& TheMap() {
  static MapModel m;
  return m;
}

}  // namespace

Raster PaintMap(const AssetEntry&) {
  return TheMap().finished;
}

const Raster& MapPicture() {
  return TheMap().finished;
}
float MapRail(int x, int track) {
  return TheMap().rail(x, track);
}

Raster PaintCover(const AssetEntry& e) {
  MapModel& m = TheMap();
  const int t = e.index;
  const int L = m.g->TunL[t], T = m.g->TunT[t];
  const int w = m.g->TunR[t] - L, h = m.g->TunB[t] - T;
  Raster r(w, h);
  Terrain terrain{m};
  // The hill over the tunnel: 8x8 blocks (the JPEG's own grid) that touch the hill or lie
  // within 24 units of track 1 are painted with the map's own pixels, so the 75 % cover over
  // the map shows no seam; the other blocks are exact black (transparent).
  for (int by = 0; by < h; by += 8)
    for (int bx = 0; bx < w; bx += 8) {
      bool hill = false;
      for (int v = by; v < std::min(h, by + 8) && !hill; ++v)
        for (int u = bx; u < std::min(w, bx + 8) && !hill; ++u) {
          const int x = L + u, y = T + v;
          const double ty = m.main(x);
          if (std::abs(y - ty) < 28 || terrain.hill(x + 0.5, y + 0.5) > 0.3) hill = true;
        }
      for (int v = by; v < std::min(h, by + 8); ++v)
        for (int u = bx; u < std::min(w, bx + 8); ++u) {
          std::uint8_t* p = r.at(u, v);
          p[3] = 255;
          if (!hill) {
            p[0] = p[1] = p[2] = 0;
            continue;
          }
          const std::uint8_t* s = m.coverSource.at(L + u, std::clamp(T + v, 0, H - 1));
          // Never dark enough to decode as the mask colour.
          for (int k = 0; k < 3; ++k) p[k] = std::max<std::uint8_t>(s[k], 28);
        }
    }
  return r;
}

}  // namespace ag
