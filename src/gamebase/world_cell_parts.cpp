// The grid rebuild's particle hooks. World particles are kept per cell;
// until cells hold particle lists there is nothing to move or destroy.
#include "gamebase/world_grid.h"

namespace gb {

void CellPartsMove(World&, Cell&, Cell&, uint32_t, uint32_t) {}

void CellPartsDrop(World&, Cell&) {}

}  // namespace gb
