// Prints what an independent DWG reader sees in each file, one JSON line per file:
// {"file": ..., "error": <its error flags>, "objects": <count>, "entities": {"LINE": 3, ...},
//  "preview": {"type": <image code: 2 bitmap, 6 PNG>, "size": <bytes>}}
// or {"file": ..., "failure": "<message>"} when it gives up on the file.
// Usage: node dwg_entity_counts.mjs <module folder> <file.dwg>...
// The module folder holds node_modules/@mlightcad/libredwg-web (installed by setup.sh).
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [moduleRoot, ...files] = process.argv.slice(2);
if (!moduleRoot || files.length === 0) {
  console.error('usage: node dwg_entity_counts.mjs <module folder> <file.dwg>...');
  process.exit(2);
}
const wasmDir = join(moduleRoot, 'node_modules/@mlightcad/libredwg-web/wasm');
const { default: createModule } = await import(pathToFileURL(join(wasmDir, 'libredwg-web.js')).href);
// The module prints its own diagnostics; they would mix with the JSON on stdout.
const load = () => createModule({ locateFile: (name) => join(wasmDir, name), print: () => {}, printErr: () => {} });

function countEntities(lib, path) {
  lib.FS.writeFile('in.dwg', new Uint8Array(readFileSync(path)));
  const result = lib.dwg_read_file('in.dwg');
  lib.FS.unlink('in.dwg');
  const data = result.data;
  const entities = {};
  let objects = 0;
  let preview;
  if (data) {
    const image = lib.dwg_bmp(data);
    if (image && image.data) preview = { type: image.type, size: image.data.length };
    objects = lib.dwg_get_num_objects(data);
    for (let i = 0; i < objects; ++i) {
      const obj = lib.dwg_get_object(data, i);
      if (!obj || lib.dwg_object_get_supertype(obj) !== 0) continue;
      const name = lib.dwg_object_get_dxfname(obj) || 'UNKNOWN';
      entities[name] = (entities[name] || 0) + 1;
    }
    lib.dwg_free(data);
  }
  return { error: result.error, objects, entities, preview };
}

let lib = await load();
for (const file of files) {
  let row;
  try {
    row = { file, ...countEntities(lib, file) };
  } catch (e) {
    row = { file, failure: String(e && e.message ? e.message : e) };
    lib = await load();  // an abort leaves the module unusable
  }
  process.stdout.write(JSON.stringify(row) + '\n');
}
