#pragma once
// Cell style maps and the drawing's render objects (sun, render settings, lights): decoders that
// write their DXF groups and encoders that write them back from those groups.

#include <cstdint>

namespace dwgio {

class Decoding;
class Encoding;

bool DecodeCellStyleMap(Decoding& x);
// The render objects by class name; false for other classes.
bool DecodeRenderObjectBody(Decoding& x);
// Their DWG type, or 0 for other classes or versions without them.
std::uint16_t EncodeRenderObjectBody(Encoding& x);
void EncodeCellStyleMap(Encoding& x);

}  // namespace dwgio
