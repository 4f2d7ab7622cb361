// The tiles of one image: 256 x 256 blocks from its top-left corner, each
// resident in a texture slot of the display device or not.
#pragma once

#include <cstdint>
#include <vector>

namespace gfx {

constexpr int32_t kNotResident = -1;

struct TileTable {
    std::vector<int32_t> cells;  // slot index per tile, row-major, or kNotResident
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t tilesPerRow = 0;
    uint32_t tileRows = 0;
};

// Allocates every cell as not resident.
void TileTableBuild(TileTable& t, uint32_t width, uint32_t height);
// Marks every tile not resident, unlinking it from its slot.
void TileTableDrop(TileTable& t);
// Drops, then frees the cells.
void TileTableFree(TileTable& t);

}  // namespace gfx
