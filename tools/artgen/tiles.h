// artgen tiles: RGBA images drawn from a text description of shapes.
#pragma once

#include <string>

namespace artgen {

// Draws every tile of the description file `desc` into DIR/NAME.png; 0 on
// success, else 1 with one line on stderr naming the file and line.
int Tiles(const std::string& desc, const std::string& dir);

}  // namespace artgen
