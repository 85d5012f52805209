#pragma once
// The builder of dimension blocks that files carry (OdDbDimensionBlockPE), drawn the way the
// views draw a dimension without a block.

// Attaches the builder to the dimension classes; safe to call again.
void odgsRegisterDimensionBlocks();
