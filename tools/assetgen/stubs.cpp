// Temporary blank painters.
#include "painters.h"
namespace ag {
Raster PaintHelp(const AssetEntry& e) { return Raster(e.width, e.height); }
Raster PaintTopCar(const AssetEntry& e) { return Raster(e.width, e.height); }
Raster PaintTurnTable(const AssetEntry& e) { return Raster(e.width, e.height); }
Raster PaintRoof(const AssetEntry& e) { return Raster(e.width, e.height); }
Raster PaintPortals(const AssetEntry& e) { return Raster(e.width, e.height); }
Raster PaintLamp(const AssetEntry& e) { return Raster(e.width, e.height); }
Raster PaintHeadLight(const AssetEntry& e) { return Raster(e.width, e.height); }
Raster PaintSmoke(const AssetEntry& e) { return Raster(e.width, e.height); }
Raster PaintMap(const AssetEntry& e) { return Raster(e.width, e.height); }
Raster PaintCover(const AssetEntry& e) { return Raster(e.width, e.height); }
Raster PaintTrackBed(const AssetEntry& e) { return Raster(e.width, e.height); }
Raster PaintPortalSide(const AssetEntry& e) { return Raster(e.width, e.height); }
Raster PaintFueling(const AssetEntry& e) { return Raster(e.width, e.height); }
Raster PaintFuelDoor(const AssetEntry& e) { return Raster(e.width, e.height); }
Raster PaintBrickWall(const AssetEntry& e) { return Raster(e.width, e.height); }
Raster PaintRoundhouseSide(const AssetEntry& e) { return Raster(e.width, e.height); }
}
