/*
 * Implements the paging declared in the header. page gives a picture one array texture of slots;
 * slotFor maps each drawn cell to a slot, decoding and uploading it when it is in none; frameDone
 * queues the neighbours of each drawn range and closes the frame. clock_ stamps each slot's last
 * use and each picture's last draw, and frameStart_ splits this frame's stamps from older ones, so
 * frameDone must follow each frame's draws.
 */
#include "platform/sdl/gl_cells.h"

#include <algorithm>
#include <utility>

namespace plat {

CellPaging::CellPaging(GLTextures& textures, const GLOptions& options)
    : textures_(textures), counts_(options.counts) {}

bool CellPaging::page(const Image& img, GpuPicture& g, int screenWidth) {
  // Every cell is a layer of its own, drawn without mipmaps.
  const int limit = textures_.tileLimit();
  if (img.width > limit || img.height > limit) return false;
  std::unique_ptr<JpegCells> cells = JpegCells::Index(img);
  if (!cells) return false;
  const std::size_t cellBytes = static_cast<std::size_t>(img.width) * img.height * 4;
  g.pages = std::make_unique<CellPages>();
  CellPages& p = *g.pages;
  p.decoder = std::make_unique<CellDecoder>(std::move(cells), cellBytes);
  p.slotOf.assign(static_cast<std::size_t>(img.cells), -1);
  p.staging.resize(cellBytes);
  textures_.paged().push_back(&g);
  g.tileW = img.width;
  g.tileH = img.height;
  g.tilesX = g.tilesY = 1;
  g.texels = DrawnReach(true, {}, g.flags, img.width, img.height, g.tileW, g.tileH);
  g.version = img.version;
  // The cells across the screen, rounded up. A 1920-wide screen with 512-wide cells gives (1920 +
  // 511) / 512 = 4, so min(6, cells, layer cap) slots.
  const int across = (std::max(screenWidth, 1) + img.width - 1) / img.width;
  makeSlots(g, std::min({across + 2, img.cells, textures_.layerCap()}));
  DropPixels(img);
  return true;
}

void CellPaging::makeSlots(GpuPicture& g, int n) {
  CellPages& p = *g.pages;
  // The old texture's contents go with it, so every cell is marked as in no slot and every slot as
  // never used (stamp 0).
  if (!g.tex.empty()) textures_.deleteTexture(g.tex[0]);
  g.layersPerTex = n;
  std::fill(p.slotOf.begin(), p.slotOf.end(), -1);
  p.cellIn.assign(static_cast<std::size_t>(n), -1);
  p.used.assign(static_cast<std::size_t>(n), 0);
  g.tex.assign(1, textures_.makeLayers(g.tileW, g.tileH, n, g.flags));
}

int CellPaging::slotFor(GpuPicture& g, int cell) {
  CellPages& p = *g.pages;
  int s = p.slotOf[static_cast<std::size_t>(cell)];
  if (s < 0) {
    // This is the least recently used slot; ties go to the lowest index.
    s = static_cast<int>(std::min_element(p.used.begin(), p.used.end()) - p.used.begin());
    const int slots = static_cast<int>(p.cellIn.size());
    const int more = std::min({2 * slots, static_cast<int>(p.slotOf.size()), textures_.layerCap()});
    // Slots grow only when even the oldest was drawn this frame and the count is below both the
    // cell count and the layer cap. The new slots all read 0, so slot 0 is taken.
    if (p.used[static_cast<std::size_t>(s)] > frameStart_ && more > slots) {
      makeSlots(g, more);
      s = 0;
    }
    // Cells come into view in a run (a jump of the view, a zoom step), and are drawn left to
    // right: the next ones are decoded on the decoder's threads while this one is decoded here.
    for (int next = cell + 1; next <= cell + CellDecoder::kThreads && next < g.cells; ++next)
      if (!p.inSlot(next)) p.decoder->ahead(next);
    const long before = p.decoder->decodedWhenTaken();
    const bool decoded = p.decoder->take(cell, p.staging);
    if (counts_) counts_->cellsDecodedWhenDrawn += p.decoder->decodedWhenTaken() - before;
    // A failed decode leaves the chosen slot and its old cell untouched.
    if (!decoded) return -1;
    const int was = p.cellIn[static_cast<std::size_t>(s)];
    if (was >= 0) p.slotOf[static_cast<std::size_t>(was)] = -1;
    glBindTexture(GL_TEXTURE_2D_ARRAY, g.tex[0]);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, s, g.tileW, g.tileH, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                    p.staging.data());
    // Restores the binding GLTextures records, so later draws see no change.
    glBindTexture(GL_TEXTURE_2D_ARRAY, textures_.bound());
    p.cellIn[static_cast<std::size_t>(s)] = cell;
    p.slotOf[static_cast<std::size_t>(cell)] = s;
  }
  p.used[static_cast<std::size_t>(s)] = ++clock_;
  // The picture's first draw in this frame starts its drawn range afresh.
  if (p.lastDraw <= frameStart_) p.drawnLo = p.drawnHi = cell;
  p.drawnLo = std::min(p.drawnLo, cell);
  p.drawnHi = std::max(p.drawnHi, cell);
  p.lastDraw = clock_;
  return s;
}

void CellPaging::frameDone() {
  for (GpuPicture* g : textures_.paged()) {
    const CellPages& p = *g->pages;
    // Pictures not drawn since the last frame ended have no range to extend.
    if (p.lastDraw <= frameStart_) continue;
    for (const int c : {p.drawnLo - 1, p.drawnHi + 1})
      if (c >= 0 && c < g->cells && !p.inSlot(c)) p.decoder->ahead(c);
  }
  frameStart_ = clock_;
}

}  // namespace plat
