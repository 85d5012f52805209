// The BLOCK and ENDBLK entities that open and close a block's contents.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

void BlockBoundary(Decoding& x, bool begin) {
    if (begin) x.T();  // the name; the block record's copy is the one written
    x.out.kind = begin ? ObjectKind::BlockBegin : ObjectKind::BlockEnd;
    x.WriteEntityStart(begin ? "BLOCK" : "ENDBLK");
    x.w.ascii(100, begin ? "AcDbBlockBegin" : "AcDbBlockEnd");
    // The block's name, flags and base point come from its block record when assembled.
}

}  // namespace

bool DecodeBlock(Decoding& x) {
    BlockBoundary(x, true);
    return true;
}

bool DecodeEndblk(Decoding& x) {
    BlockBoundary(x, false);
    return true;
}

}  // namespace dwgio
