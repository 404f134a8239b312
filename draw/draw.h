#pragma once
// The drawing passes of each frame, the frame clock, signals, scoring and particles.
#include "sim/game.h"

void DRAWTop(Game& g);
void Signals(Game& g);
void DRAWMid(Game& g);
void DRAWBot(Game& g);

// Side view: the grey 51..255 of car i (marks a locomotive's smoke held down in a tunnel), and
// the depth-order compare.
byte ColorSIDE(Game& g, int i);
int CompareSVW(const SVW& a, const SVW& b);

// Particles.
void SmoTOP(Game& g, int k);
void DusTOP(Game& g, int i);
void SmoSIDE(Game& g, int k, int ox, int oy);
void DusSIDE(Game& g, int i);
void Steam(Game& g, int k, int x, int y);
void SnowSIDE(Game& g, int k, int ox);

// Scoring. The dispatcher and mail blocks run inside DRAWTop with its text state and the top-view
// transform; the completion screens and high scores run from DRAWMid after the data bar.
void DispatcherScoring(Game& g);
void MailScoring(Game& g);
void ScoreCompletion(Game& g);
