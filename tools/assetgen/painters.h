#pragma once
// Every painter and synthesiser of the generator, one per file.
#include <vector>

#include "assets/catalogue.h"
#include "common.h"

namespace ag {

using PictureFn = Raster (*)(const AssetEntry&);
using SoundFn = std::vector<float> (*)(const AssetEntry&);

// Interface pictures.
Raster PaintDataBar(const AssetEntry& e);
Raster PaintHelp(const AssetEntry& e);
Raster PaintComplete(const AssetEntry& e);
Raster PaintHighScore(const AssetEntry& e);
Raster PaintTriangle(const AssetEntry& e);
Raster PaintStop(const AssetEntry& e);
Raster PaintTitle(const AssetEntry& e);
Raster PaintTitleEngine(const AssetEntry& e);
Raster PaintControls(const AssetEntry& e);
Raster PaintHelpText(const AssetEntry& e);

// Top view.
Raster PaintTopCar(const AssetEntry& e);
Raster PaintTurnTable(const AssetEntry& e);
Raster PaintRoof(const AssetEntry& e);
Raster PaintPortals(const AssetEntry& e);
Raster PaintLamp(const AssetEntry& e);
Raster PaintHeadLight(const AssetEntry& e);
Raster PaintSmoke(const AssetEntry& e);
Raster PaintMap(const AssetEntry& e);
Raster PaintCover(const AssetEntry& e);

// Side view.
Raster PaintEngine(const AssetEntry& e);
Raster PaintWheel(const AssetEntry& e);
Raster PaintPilotWheel(const AssetEntry& e);
Raster PaintBells(const AssetEntry& e);
Raster PaintTender(const AssetEntry& e);
Raster PaintCoal(const AssetEntry& e);
Raster PaintCoach(const AssetEntry& e);
Raster PaintFreight(const AssetEntry& e);
Raster PaintTrackBed(const AssetEntry& e);
Raster PaintPortalSide(const AssetEntry& e);
Raster PaintFueling(const AssetEntry& e);
Raster PaintFuelDoor(const AssetEntry& e);
Raster PaintBrickWall(const AssetEntry& e);
Raster PaintMailDoor(const AssetEntry& e);
Raster PaintRoundhouseSide(const AssetEntry& e);

// Engine side view drawn into any cairo context (used by the title picture and the help).
// `which` 1..4; the picture point (256, 251) of the 512x256 body lies at the current origin.
void DrawEngineSide(cairo_t* cr, int which, bool withWheels, double wheelAngle);
void DrawCoachSide(cairo_t* cr, const char* name);

// The finished map and the track tables it was painted from.
const Raster& MapPicture();
float MapRail(int x, int track);

// The desktop icon, square pictures of these sizes, and where each goes under the output folder.
extern const int kIconSizes[4];
std::string IconPath(int size);
Raster PaintIcon(int size);

// Sounds.
std::vector<float> SynthSteam(const AssetEntry& e);
std::vector<float> SynthCrash(const AssetEntry& e);
std::vector<float> SynthBell(const AssetEntry& e);
std::vector<float> SynthWhistle(const AssetEntry& e);
std::vector<float> SynthRain(const AssetEntry& e);
std::vector<float> SynthMetal(const AssetEntry& e);
std::vector<float> SynthRockSlide(const AssetEntry& e);
std::vector<float> SynthCoupling(const AssetEntry& e);

}  // namespace ag
