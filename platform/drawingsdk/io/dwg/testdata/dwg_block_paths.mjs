// Prints the name, flags and external reference path of the block records an independent DWG
// reader sees in each file, one JSON line per file: {"file": ..., "objects": [...]}.
// Usage: node dwg_block_paths.mjs <module folder> <file.dwg>...
import { printFieldValues } from './dwg_field_values.mjs';

await printFieldValues({ BLOCK_HEADER: ['name', 'flag', 'xref_pname'] });
