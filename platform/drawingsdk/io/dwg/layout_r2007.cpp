#include "platform/drawingsdk/io/dwg/dwg_file.h"
#include "platform/drawingsdk/io/dwg/dwg_read_error.h"
namespace dwgio {
void ReadLayoutR2007(DwgFile&) { Fail("AC1021 drawings are not supported yet"); }
}  // namespace dwgio
