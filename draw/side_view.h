#pragma once
// The steps of the side-view pass, split by the file that draws them.
#include "sim/game.h"

// The side-view zoom, screen rotation and focus (side units, rail top of the focus track at y 0).
void SideTransform(Game& g);
// Scenery position of map x mx, in side units.
double SideP(const Game& g, double mx);

// Clear colour for the next frame.
void SideSky(Game& g);
// Behind the trains: tunnel interior and portal, fuelling station with its door and coal slide.
void SideBehind(Game& g);
// One car's pictures with its coupling bars and night lights, then its tail lamps.
void SideCar(Game& g, int k, int grey);
// In front of the trains: track bed, walls, tunnel rock, rail ends, derailment band, snow bank.
void SideFront(Game& g);
// Screen pixels from here: snow flakes, rain and its sound.
void SideWeather(Game& g);
// Mail-stop frames, cursor and crash text.
void SideOverlay(Game& g);
