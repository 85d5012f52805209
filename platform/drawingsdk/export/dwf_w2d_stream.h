#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A sheet's graphics as the W2D stream of a DWF package holds them. Written opcodes:
//   "(W2D V06.00)" header;
//   0x03 r g b a                       drawing colour;
//   0x10 n [ext] points                polyline;
//   0x14 n [ext] points                filled polygon;
// n is the point count (0 means a 16-bit little-endian count follows, plus 256); points are
// 32-bit little-endian x, y pairs, each relative to the previous point of the stream.
// Logical units: 1/100 device pixel, y up.
struct OdW2dPath {
  std::uint32_t rgba = 0x000000FF;
  bool filled = false;
  std::vector<std::int32_t> xy;  // absolute logical x, y pairs
};

// Turns the paths of an SVG page (as the SVG device draws it) into W2D paths; the page height
// in pixels flips y.
std::vector<OdW2dPath> odW2dPathsFromSvg(const std::string& svg);
std::string odW2dWrite(const std::vector<OdW2dPath>& paths);
// Reads a stream written by odW2dWrite back; throws OdError on a malformed stream.
std::vector<OdW2dPath> odW2dRead(const std::string& stream);
