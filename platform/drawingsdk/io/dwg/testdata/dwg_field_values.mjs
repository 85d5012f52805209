// What the scripts printing an independent DWG reader's view of some kinds share: for each file
// named on the command line after the module folder, one JSON line
// {"file": ..., "objects": [{"kind": ..., "handle": ..., <field>: ..., ...}, ...]}
// with the fields `fields` lists by kind; kinds in `entityKinds` are entities.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

export async function printFieldValues(fields, entityKinds = new Set()) {
  const [moduleRoot, ...files] = process.argv.slice(2);
  const wasmDir = join(moduleRoot, 'node_modules/@mlightcad/libredwg-web/wasm');
  const { default: createModule } = await import(pathToFileURL(join(wasmDir, 'libredwg-web.js')).href);
  const lib = await createModule({ locateFile: (name) => join(wasmDir, name), print: () => {}, printErr: () => {} });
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
        const data = entityKinds.has(kind) ? lib.dwg_object_to_entity_tio(obj) : lib.dwg_object_to_object_tio(obj);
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
}
