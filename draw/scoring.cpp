// Scoring of the dispatcher and mail games, judged once a second while the top view is drawn, and
// the completion screens with the high scores.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "assets/assets.h"
#include "draw/draw.h"
#include "platform/graphics.h"
#include "platform/maths.h"

namespace {

using plat::Blend;

constexpr int kCheckFrame = 8;  // the frame of each second on which the checks run

double Cam(const Game& g) {
  return static_cast<double>(g.XM) + g.XOT;
}

float F(double v) {
  return static_cast<float>(v);
}

// Markers sit on the rails: their y and heading follow the track under them.
void RefreshMarker(Game& g, int m) {
  const int x = Trunc(g.XX[m]);
  const int k = g.TK[m];
  if (x < 0 || x >= kMapWidth || k >= kTracks) return;
  g.YY[m] = g.gRail[x][k];
  g.RR[m] = g.gRang[x][k];
}

void Letter(Game& g, int label, double x, double y) {
  const char letter = static_cast<char>(64 + label);
  g.sys.gfx->drawText(std::string_view(&letter, 1), F(x), F(y));
}

void Target(Game& g, int m, double cam) {
  plat::Graphics& gfx = *g.sys.gfx;
  gfx.setRotation(static_cast<float>(Trunc(g.RR[m])));
  gfx.drawImage(g.A->TARGET, static_cast<float>(Trunc(g.XX[m] - cam)),
                static_cast<float>(Trunc(g.YY[m])));
  gfx.setRotation(0);
}

void RaiseWhistle(Game& g, int add, int lo) {
  g.WHISTL[g.LL] = static_cast<byte>(std::clamp(g.WHISTL[g.LL] + add, lo, 255));
}

bool Near(float a, float b, double d) {
  return std::abs(static_cast<double>(a) - b) < d;
}

}  // namespace

void DispatcherScoring(Game& g) {
  plat::Graphics& gfx = *g.sys.gfx;
  const double cam = Cam(g);
  bool complete = false;

  gfx.setColor(g.COLT, g.COLT, g.COLT);
  for (int i = 10; i <= 73; ++i)
    if (g.VIS[i] && g.DSP[i] > 0) Letter(g, g.DSP[i], g.XX[i] - cam - 3.8, g.YY[i] - 7.2);

  for (int m = 74; m <= 87; ++m) {
    if (!g.VIS[m] || g.DSP[m] == 0) continue;
    RefreshMarker(g, m);
    if (g.COUNT1 == kCheckFrame) {
      for (int j = 1; j <= 73; ++j) {
        const bool loose = g.TRAIN[j] == 0;
        if (g.DSP[m] != 0 && g.DSP[j] == g.DSP[m] && Near(g.XX[j], g.XX[m], 20) &&
            Near(g.YY[j], g.YY[m], 20) && loose) {
          g.DSP[j] = 0;
          g.DSP[m] = 0;
          g.WHISTL[g.LL] = 64;
          g.SCORE += 20;
        }
        if (g.DSP[j] != 0 && g.DSP[m] > 85 && Near(g.XX[j], g.XX[m], 220) &&
            Near(g.YY[j], g.YY[m], 20) && loose) {
          g.DSP[j] = 0;
          RaiseWhistle(g, 25, 64);
          g.SCORE += 20;
          complete = true;
          for (int k = 1; k <= 73; ++k)
            if (g.DSP[k] != 0 && Near(g.XX[k], g.XX[m], 2400)) complete = false;
        }
      }
    }

    if (g.DSP[m] < 84) {
      Target(g, m, cam);
      // A target delivered in this pass is shown once more, without a letter.
      if (g.DSP[m] > 0) Letter(g, g.DSP[m], g.XX[m] - cam - 3.8, g.YY[m] - 7.2);
    } else if (g.DSP[m] > 85 && !complete) {
      gfx.drawImage(g.A->BEGEND, static_cast<float>(Trunc(g.XX[m] - cam)),
                    static_cast<float>(Trunc(g.YY[m])));
      gfx.drawText("UNCOUPLE LETTERED CARS", F(g.XX[m] - cam - 88), F(g.YY[m] - 7.2 + 20));
    } else if (complete) {
      RaiseWhistle(g, 2, 128);
      g.MODE = 4;
    }
  }
}

void MailScoring(Game& g) {
  plat::Graphics& gfx = *g.sys.gfx;
  const double cam = Cam(g);
  bool complete = false;
  const int lastStop = g.DIR == 1 ? 81 : 74;

  gfx.setColor(g.COLT, g.COLT, g.COLT);
  for (int m = 74; m <= 87; ++m) {
    if (!g.VIS[m] || g.DSP[m] == 0) continue;
    RefreshMarker(g, m);
    if (g.COUNT1 == kCheckFrame) {
      const bool atStop =
          Near(g.XX[70], g.XX[m], 20) && Near(g.YY[70], g.YY[m], 20) && std::abs(g.XTd[70]) < 2;
      if (atStop && g.WAIT == 0) {
        g.BELLON = 1;
        g.WAIT = 5;
      } else if (atStop) {
        --g.WAIT;
        if (g.WAIT == 0) {
          g.SCORE += 30;
          g.BELLON = 0;
          g.DSP[m] = 0;
          if (m == lastStop) complete = true;
        }
      } else if (g.WAIT != 0) {
        g.WAIT = 0;
        g.BELLON = 0;
      }
    }
    if (g.WAIT != 0) {
      gfx.setColor(0, 0, std::max<int>(64, g.COLT));
      gfx.drawImage(g.A->SNOW, F(g.XX[70] - cam), g.YY[70]);
      gfx.setColor(g.COLT, g.COLT, g.COLT);
    }
    if (g.DSP[m] < 84) Target(g, m, cam);
    if (complete && m == lastStop) {
      RaiseWhistle(g, 2, 128);
      g.SCORE += Trunc(0.1 * g.SCHED) * 10;
      g.SCHED = 0;
      g.MODE = 5;
    }
  }

  // The schedule: credit for the mail car's running, less the time taken; stopped while the
  // mail is handled.
  if (g.T < 1)
    g.MOVING = 0;
  else if (std::abs(g.XTd[70]) > 2)
    g.MOVING = 1;
  if (g.WAIT == 0 && g.MOVING == 1)
    g.SCHED = F(g.SCHED + static_cast<double>(g.Ksched) * std::abs(g.XTd[70]) - g.dT);
}

namespace {

// The completion panel, and over it the high-score banner when the score equals or beats the
// mode's best, which it then becomes. Play stops behind the panel.
void ShowCompletion(Game& g, plat::Image* panel, std::int32_t& best, Blend banner, int bannerRise) {
  plat::Graphics& gfx = *g.sys.gfx;
  gfx.setBlend(Blend::Solid);
  gfx.setColor(208, 208, 208);
  gfx.setScale(1, 1);
  gfx.drawImage(panel, static_cast<float>(g.GWH), static_cast<float>(g.GHH - 8));
  if (g.SCORE >= best) {
    best = g.SCORE;
    gfx.setBlend(banner);
    gfx.drawImage(g.A->HighScore, static_cast<float>(g.GWH),
                  static_cast<float>(g.GHH - bannerRise));
  }
  g.PAUSE = 1;
}

}  // namespace

void ScoreCompletion(Game& g) {
  const Assets& A = *g.A;
  if (g.MODE == 4)
    ShowCompletion(g, A.DspComp, g.SCORD, Blend::Alpha, 18);
  else if (g.MODE == 5)
    ShowCompletion(g, A.MailComp, g.SCORM, Blend::Mask, 20);
}
