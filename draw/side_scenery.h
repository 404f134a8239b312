#pragma once
// The side view's surroundings, drawn around the cars by the side-view pass.
#include "sim/game.h"

// Clear colour for the next frame.
void SideSky(Game& g);
// Behind the trains: tunnel interior and portal, fuelling station with its door and coal slide.
void SideBehind(Game& g);
// In front of the trains: track bed, walls, tunnel rock, rail ends, derailment band, snow bank.
void SideFront(Game& g);
// Screen pixels from here: snow flakes, rain and its sound.
void SideWeather(Game& g);
// Mail-stop frames, cursor and crash text.
void SideOverlay(Game& g);
