// Temporary blank painters.
#include "painters.h"
namespace ag {
Raster PaintHelp(const AssetEntry& e) { return Raster(e.width, e.height); }
}
