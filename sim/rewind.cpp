// The ring of the last 256 simulated frames and the crash rewind that plays it backwards.
#include "platform/maths.h"
#include "sim/sim.h"

void RecordHistory(Game& g, int i) {
  if (g.REST != 0 && g.RWNDCNT == 255) g.RWND = 1;
  if (g.RWND != 0 || g.RWNDCNT >= 255) return;

  const int h = g.HISTCNT;
  g.XTdO[i][h] = g.XTd[i];
  g.XTO[i][h] = g.XT[i];
  g.XSO[i][h] = Trunc(g.XS[i]);
  g.XXO[i][h] = g.XX[i];
  g.YYO[i][h] = Trunc(g.YY[i]);
  g.RRO[i][h] = Trunc(g.RT[i]);
  g.TKO[i][h] = g.TK[i];
  g.CLO[i][h] = g.COL[i];
  g.CRO[i][h] = g.COR[i];
  g.TRAINO[i] = g.TRAIN[i];

  if (i != 73) return;
  // The view of the previous frame: XM moves after the last car, XOT later in the frame.
  g.XOTO[h] = Trunc(g.XOT);
  g.XMO[h] = Trunc(g.XM);
  g.HISTCNT += 1;
  // From the crash column on, count the frames recorded after it up to 255.
  if (g.CRASH != 0 || g.RWNDCNT > 62) g.RWNDCNT += 1;
  if (g.RWNDCNT == 128) g.HISTORY = g.HISTCNT;
}

void Recover(Game& g) {
  if (g.EVEN == 0) return;

  const int h = g.HISTCNT;
  for (int c = 0; c <= 73; ++c) {
    g.XT[c] = g.XTO[c][h];
    g.XS[c] = float(g.XSO[c][h]);
    g.XX[c] = g.XXO[c][h];
    g.YY[c] = float(g.YYO[c][h]);
    g.RR[c] = float(g.RRO[c][h]);
    g.RT[c] = g.RR[c];
    // Near the end every car that was moving rolls gently back against its recorded travel.
    g.XTd[c] = g.RWNDCNT < 25 ? float(-5 * Sgn(Trunc(16.0 * g.XTdO[c][h]))) : 0.0f;
    if (c <= 8 && g.ONTT[c] != 0) g.XTd[c] = 0;
    g.RTd[c] = g.FL[c] = g.FR[c] = g.FTL[c] = 0;
    g.TK[c] = g.TKO[c][h];
    g.COL[c] = g.CLO[c][h];
    g.COR[c] = g.CRO[c][h];
    const double cx = g.LT[c] * CosD(g.RR[c]);
    const double cy = g.LT[c] * SinD(g.RR[c]);
    g.XL[c] = float(g.XX[c] - cx);
    g.YL[c] = float(g.YY[c] - cy);
    g.XR[c] = float(g.XX[c] + cx);
    g.YR[c] = float(g.YY[c] + cy);
    g.ONTR[c] = g.TK[c] > 0 ? 1 : 0;
    g.TRAIN[c] = g.TRAINO[c];
  }
  g.XOT = float(g.XOTO[h]);
  g.XM = float(g.XMO[h]);
  g.HISTCNT -= 1;
  g.RWNDCNT -= 1;

  if (g.RWNDCNT >= 2) return;
  g.RWNDCNT = 62;
  Trains(g);
  for (int k = 1; k <= 4; ++k) {
    g.NSM[k] = g.HISTCNT;  // the smoke ring back in step with the history
    g.THROT[k] = 0;
    g.BRAKE[k] = 1;
    g.BUR[k] = g.BUL[k] = 0;
  }
  g.COUPLE = 4;
  g.SWTRN = 8;
  Launcher(g);
  g.RWND = 0;
  g.REST = 0;
  g.XdirtL = g.XdirtR = 0;
  g.CRASH = 0;
}
