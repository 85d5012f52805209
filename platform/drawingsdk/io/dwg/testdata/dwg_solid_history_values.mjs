// Prints the own fields of the solid history nodes an independent DWG reader sees in each file,
// one JSON line per file: {"file": ..., "objects": [{"kind": ..., "handle": ..., ...}, ...]}.
// Usage: node dwg_solid_history_values.mjs <module folder> <file.dwg>...
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [moduleRoot, ...files] = process.argv.slice(2);
const wasmDir = join(moduleRoot, 'node_modules/@mlightcad/libredwg-web/wasm');
const { default: createModule } = await import(pathToFileURL(join(wasmDir, 'libredwg-web.js')).href);
const lib = await createModule({ locateFile: (name) => join(wasmDir, name), print: () => {}, printErr: () => {} });
const box = ['major', 'minor', 'length', 'width', 'height'];
const cylinder = ['major', 'minor', 'height', 'major_radius', 'minor_radius', 'x_radius'];
const fields = {
  ACSH_BOX_CLASS: box,
  ACSH_WEDGE_CLASS: box,
  ACSH_CYLINDER_CLASS: cylinder,
  ACSH_CONE_CLASS: cylinder,
  ACSH_TORUS_CLASS: ['major', 'minor', 'major_radius', 'minor_radius'],
  ACSH_BOOLEAN_CLASS: ['major', 'minor', 'operation', 'operand1', 'operand2'],
  ACSH_CHAMFER_CLASS: ['major', 'minor', 'bl92', 'base_dist', 'other_dist', 'num_edges', 'bl95'],
  // Its setback counts it takes from other bits than those the fillet's fields end on: not compared.
  ACSH_FILLET_CLASS: ['major', 'minor', 'bl92', 'num_edges', 'num_radiuses'],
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
      const kind = obj ? lib.dwg_object_get_dxfname(obj) : '';
      if (!fields[kind]) continue;
      const o = lib.dwg_object_to_object_tio(obj);
      const row = { kind, handle: Number(lib.dwg_obj_get_handle_value(obj)).toString(16).toUpperCase() };
      for (const f of fields[kind]) {
        const v = lib.dwg_dynapi_entity_value(o, f);
        row[f] = v && v.success ? v.data : null;
      }
      objects.push(row);
    }
    lib.dwg_free(result.data);
  }
  process.stdout.write(JSON.stringify({ file, objects }) + '\n');
}
