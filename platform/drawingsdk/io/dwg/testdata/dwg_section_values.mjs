// Prints the fields of the section planes, section managers and section settings an independent
// DWG reader sees in each file, one JSON line per file:
// {"file": ..., "objects": [{"kind": "SECTIONOBJECT", "handle": ..., "name": ..., ...}, ...]}.
// Usage: node dwg_section_values.mjs <module folder> <file.dwg>...
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [moduleRoot, ...files] = process.argv.slice(2);
const wasmDir = join(moduleRoot, 'node_modules/@mlightcad/libredwg-web/wasm');
const { default: createModule } = await import(pathToFileURL(join(wasmDir, 'libredwg-web.js')).href);
const lib = await createModule({ locateFile: (name) => join(wasmDir, name), print: () => {}, printErr: () => {} });
const fields = {
  SECTIONOBJECT: ['state', 'flags', 'name', 'vert_dir', 'top_height', 'bottom_height', 'indicator_alpha', 'num_verts',
    'num_blverts'],
  SECTION_MANAGER: ['is_live', 'num_sections'],
  SECTION_SETTINGS: ['curr_type', 'num_types'],
};

for (const file of files) {
  lib.FS.writeFile('in.dwg', new Uint8Array(readFileSync(file)));
  const result = lib.dwg_read_file('in.dwg');
  lib.FS.unlink('in.dwg');
  const objects = [];
  if (result.data) {
    const count = lib.dwg_get_num_objects(result.data);
    for (let i = 0; i < count; ++i) {
      const obj = lib.dwg_get_object(result.data, i);
      const kind = obj && lib.dwg_object_get_dxfname(obj);
      if (!(kind in fields)) continue;
      const data = kind === 'SECTIONOBJECT' ? lib.dwg_object_to_entity_tio(obj) : lib.dwg_object_to_object_tio(obj);
      const row = { kind, handle: Number(lib.dwg_obj_get_handle_value(obj)).toString(16).toUpperCase() };
      for (const f of fields[kind]) {
        const v = lib.dwg_dynapi_entity_value(data, f);
        row[f] = v && v.success ? v.data : null;
      }
      objects.push(row);
    }
    lib.dwg_free(result.data);
  }
  process.stdout.write(JSON.stringify({ file, objects }) + '\n');
}
