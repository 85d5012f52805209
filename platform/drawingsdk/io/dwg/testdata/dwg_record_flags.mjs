// Prints the name and flags of the layers and linetypes an independent DWG reader sees in each
// file, one JSON line per file: {"file": ..., "objects": [{"kind": ..., "handle": ..., ...}, ...]}.
// Usage: node dwg_record_flags.mjs <module folder> <file.dwg>...
import { printFieldValues } from './dwg_field_values.mjs';

await printFieldValues({ LAYER: ['name', 'flag'], LTYPE: ['name', 'flag'] });
