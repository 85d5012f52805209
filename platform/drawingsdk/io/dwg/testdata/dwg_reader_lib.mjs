// What the scripts printing an independent DWG reader's view share: the reader, loaded from the
// module folder each takes as its first argument, and a walk over the objects of a file.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

export async function loadReader(moduleRoot) {
  const wasmDir = join(moduleRoot, 'node_modules/@mlightcad/libredwg-web/wasm');
  const { default: createModule } = await import(pathToFileURL(join(wasmDir, 'libredwg-web.js')).href);
  return createModule({ locateFile: (name) => join(wasmDir, name), print: () => {}, printErr: () => {} });
}

// Calls visit(object, dxfName) for each object the reader finds in the file.
export function forEachObject(lib, file, visit) {
  lib.FS.writeFile('in.dwg', new Uint8Array(readFileSync(file)));
  const result = lib.dwg_read_file('in.dwg');
  lib.FS.unlink('in.dwg');
  if (!result.data) return;
  const count = lib.dwg_get_num_objects(result.data);
  for (let i = 0; i < count; ++i) {
    const obj = lib.dwg_get_object(result.data, i);
    if (obj) visit(obj, lib.dwg_object_get_dxfname(obj));
  }
  lib.dwg_free(result.data);
}

export function handleOf(lib, obj) {
  return Number(lib.dwg_obj_get_handle_value(obj)).toString(16).toUpperCase();
}
