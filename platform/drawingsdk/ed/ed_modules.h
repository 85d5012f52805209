#pragma once

// Makes the editor's modules known to the dynamic linker ("GripPoints"); safe to call again.
void odedRegisterModules();
