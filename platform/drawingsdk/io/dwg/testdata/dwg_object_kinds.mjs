// Prints how many objects of the given kinds an independent DWG reader sees in each file, one
// JSON line per file: {"file": ..., "kinds": {"DATATABLE": 1, ...}}.
// Usage: node dwg_object_kinds.mjs <module folder> <KIND,KIND...> <file.dwg>...
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [moduleRoot, kindList, ...files] = process.argv.slice(2);
const wanted = new Set(kindList.split(','));
const wasmDir = join(moduleRoot, 'node_modules/@mlightcad/libredwg-web/wasm');
const { default: createModule } = await import(pathToFileURL(join(wasmDir, 'libredwg-web.js')).href);
const lib = await createModule({ locateFile: (name) => join(wasmDir, name), print: () => {}, printErr: () => {} });

for (const file of files) {
  lib.FS.writeFile('in.dwg', new Uint8Array(readFileSync(file)));
  const result = lib.dwg_read_file('in.dwg');
  lib.FS.unlink('in.dwg');
  const kinds = {};
  if (result.data) {
    const count = lib.dwg_get_num_objects(result.data);
    for (let i = 0; i < count; ++i) {
      const obj = lib.dwg_get_object(result.data, i);
      const name = obj && lib.dwg_object_get_dxfname(obj);
      if (wanted.has(name)) kinds[name] = (kinds[name] || 0) + 1;
    }
    lib.dwg_free(result.data);
  }
  process.stdout.write(JSON.stringify({ file, kinds }) + '\n');
}
