// Prints the colour of each layer an independent DWG reader sees in each file, one JSON line per
// file: {"file": ..., "layers": {"<name>": {"rgb": ..., "flag": ..., "name": ..., "book": ...}, ...}}
// (flag: 1 the colour has a name, 2 a book).
// Usage: node dwg_layer_colors.mjs <module folder> <file.dwg>...
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [moduleRoot, ...files] = process.argv.slice(2);
const wasmDir = join(moduleRoot, 'node_modules/@mlightcad/libredwg-web/wasm');
const { default: createModule } = await import(pathToFileURL(join(wasmDir, 'libredwg-web.js')).href);
const lib = await createModule({ locateFile: (name) => join(wasmDir, name), print: () => {}, printErr: () => {} });

for (const file of files) {
  lib.FS.writeFile('in.dwg', new Uint8Array(readFileSync(file)));
  const result = lib.dwg_read_file('in.dwg');
  lib.FS.unlink('in.dwg');
  const layers = {};
  if (result.data) {
    const count = lib.dwg_get_num_objects(result.data);
    for (let i = 0; i < count; ++i) {
      const obj = lib.dwg_get_object(result.data, i);
      if (!obj || lib.dwg_object_get_dxfname(obj) !== 'LAYER') continue;
      const layer = lib.dwg_object_to_object_tio(obj);
      const name = lib.dwg_dynapi_entity_value(layer, 'name');
      const color = lib.dwg_dynapi_entity_value(layer, 'color');
      if (!name.success || !color.success) continue;
      const c = color.data;
      layers[name.data] = { rgb: (c.rgb >>> 0) & 0xFFFFFF, flag: c.flag, name: c.name || '', book: c.book_name || '' };
    }
    lib.dwg_free(result.data);
  }
  process.stdout.write(JSON.stringify({ file, layers }) + '\n');
}
