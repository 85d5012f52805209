// What the scripts printing an independent DWG reader's view of some kinds share: for each file
// named on the command line after the module folder, one JSON line
// {"file": ..., "objects": [{"kind": ..., "handle": ..., <field>: ..., ...}, ...]}
// with the fields `fields` lists by kind; kinds in `entityKinds` are entities.
import { forEachObject, handleOf, loadReader } from './dwg_reader_lib.mjs';

export async function printFieldValues(fields, entityKinds = new Set()) {
  const [moduleRoot, ...files] = process.argv.slice(2);
  const lib = await loadReader(moduleRoot);
  for (const file of files) {
    const objects = [];
    forEachObject(lib, file, (obj, kind) => {
      if (!fields[kind]) return;
      const data = entityKinds.has(kind) ? lib.dwg_object_to_entity_tio(obj) : lib.dwg_object_to_object_tio(obj);
      const row = { kind, handle: handleOf(lib, obj) };
      for (const f of fields[kind]) {
        const v = lib.dwg_dynapi_entity_value(data, f);
        row[f] = v && v.success ? v.data : null;
      }
      objects.push(row);
    });
    process.stdout.write(JSON.stringify({ file, objects }) + '\n');
  }
}
