// Prints the fields of the LIGHT entities an independent DWG reader sees in each file, one JSON
// line per file: {"file": ..., "lights": [{"handle": ..., "name": ..., ...}, ...]}.
// Usage: node dwg_light_values.mjs <module folder> <file.dwg>...
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [moduleRoot, ...files] = process.argv.slice(2);
const wasmDir = join(moduleRoot, 'node_modules/@mlightcad/libredwg-web/wasm');
const { default: createModule } = await import(pathToFileURL(join(wasmDir, 'libredwg-web.js')).href);
const lib = await createModule({ locateFile: (name) => join(wasmDir, name), print: () => {}, printErr: () => {} });
const fields = ['class_version', 'name', 'type', 'status', 'plot_glyph', 'intensity', 'position', 'target',
  'attenuation_type', 'use_attenuation_limits', 'attenuation_start_limit', 'attenuation_end_limit',
  'hotspot_angle', 'falloff_angle', 'cast_shadows', 'shadow_type', 'shadow_map_size', 'shadow_map_softness'];

for (const file of files) {
  lib.FS.writeFile('in.dwg', new Uint8Array(readFileSync(file)));
  const result = lib.dwg_read_file('in.dwg');
  lib.FS.unlink('in.dwg');
  const lights = [];
  if (result.data) {
    const count = lib.dwg_get_num_objects(result.data);
    for (let i = 0; i < count; ++i) {
      const obj = lib.dwg_get_object(result.data, i);
      if (!obj || lib.dwg_object_get_dxfname(obj) !== 'LIGHT') continue;
      const light = lib.dwg_object_to_entity_tio(obj);
      const row = { handle: Number(lib.dwg_obj_get_handle_value(obj)).toString(16).toUpperCase() };
      for (const f of fields) {
        const v = lib.dwg_dynapi_entity_value(light, f);
        row[f] = v && v.success ? v.data : null;
      }
      lights.push(row);
    }
    lib.dwg_free(result.data);
  }
  process.stdout.write(JSON.stringify({ file, lights }) + '\n');
}
