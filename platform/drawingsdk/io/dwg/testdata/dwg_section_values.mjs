// Prints the fields of the section planes, section managers and section settings an independent
// DWG reader sees in each file, one JSON line per file:
// {"file": ..., "objects": [{"kind": "SECTIONOBJECT", "handle": ..., "name": ..., ...}, ...]}.
// Usage: node dwg_section_values.mjs <module folder> <file.dwg>...
import { printFieldValues } from './dwg_field_values.mjs';

const fields = {
  SECTIONOBJECT: ['state', 'flags', 'name', 'vert_dir', 'top_height', 'bottom_height', 'indicator_alpha', 'num_verts',
    'num_blverts'],
  SECTION_MANAGER: ['is_live', 'num_sections'],
  SECTION_SETTINGS: ['curr_type', 'num_types'],
};

await printFieldValues(fields, new Set(['SECTIONOBJECT']));
