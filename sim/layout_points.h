#pragma once
// Fixed places on the layout that the game and the painted map must agree on, in map units
// (x along the map, y down the top view). The game works with them and the artwork generator
// paints the buildings and posts where they stand, so each is written once, here.

// A fuelling point: the tender stops at x on one of the tracks that reach it; `track` is the one
// whose rail gives the stop's y.
struct FuelPoint {
  int x;
  int track;
};
inline constexpr FuelPoint kFuelPoints[7] = {{2243, 5},  {5682, 1},  {9407, 3}, {13842, 1},
                                             {16286, 3}, {21875, 5}, {28532, 5}};

struct LampPoint {
  double x, y;
};

// Lamp posts along the station platforms, west to east.
inline constexpr LampPoint kStationLamps[28] = {
    {1250, 278},    {1382, 278},    {1514, 278},    {1646, 278},    {1778, 278},  // WestPort
    {5370, 296},    {5530, 296},    {5690, 296},                                  // SmallVille
    {8970, 56},     {9100, 56},     {9230, 56},     {9360, 56},                   // LittleTon
    {13430, 250},   {13520, 160},   {13610, 70},    {13810, 54},                  // LakeShore
    {16252, 50},    {16409, 50},    {16566, 50},                                  // LostMine
    {21740, 281},   {21850, 207},   {21960, 133},   {22070, 59},                  // RiverFront
    {25513, 270},                                                                 // Summit
    {28985, 296.5}, {29145, 296.5}, {29305, 296.5}, {29465, 296.5},               // EsterBurg
};

// The larger lamps on their own bases: by the two turntables and at RiverFront's yard.
inline constexpr LampPoint kYardLamps[3] = {{2205, 106}, {28492, 90}, {21840, 90}};

// The station houses, west to east: the rectangle lit at night.
struct StationHouse {
  int x, y, w, h;
};
inline constexpr StationHouse kStationHouses[8] = {
    {2082, 326, 92, 22}, {5133, 322, 90, 17},  {8904, 233, 84, 20},  {13187, 325, 90, 19},
    {16281, 6, 62, 16},  {21648, 326, 91, 21}, {25468, 326, 91, 20}, {28746, 327, 90, 20}};
