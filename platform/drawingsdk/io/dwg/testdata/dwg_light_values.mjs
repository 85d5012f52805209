// Prints the fields of the LIGHT entities an independent DWG reader sees in each file, one JSON
// line per file: {"file": ..., "lights": [{"handle": ..., "name": ..., ...}, ...]}.
// Usage: node dwg_light_values.mjs <module folder> <file.dwg>...
import { forEachObject, handleOf, loadReader } from './dwg_reader_lib.mjs';

const [moduleRoot, ...files] = process.argv.slice(2);
const lib = await loadReader(moduleRoot);
const fields = ['class_version', 'name', 'type', 'status', 'plot_glyph', 'intensity', 'position', 'target',
  'attenuation_type', 'use_attenuation_limits', 'attenuation_start_limit', 'attenuation_end_limit',
  'hotspot_angle', 'falloff_angle', 'cast_shadows', 'shadow_type', 'shadow_map_size', 'shadow_map_softness'];

for (const file of files) {
  const lights = [];
  forEachObject(lib, file, (obj, kind) => {
    if (kind !== 'LIGHT') return;
    const light = lib.dwg_object_to_entity_tio(obj);
    const row = { handle: handleOf(lib, obj) };
    for (const f of fields) {
      const v = lib.dwg_dynapi_entity_value(light, f);
      row[f] = v && v.success ? v.data : null;
    }
    lights.push(row);
  });
  process.stdout.write(JSON.stringify({ file, lights }) + '\n');
}
