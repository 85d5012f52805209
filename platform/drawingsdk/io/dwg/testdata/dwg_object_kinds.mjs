// Prints how many objects of the given kinds an independent DWG reader sees in each file, one
// JSON line per file: {"file": ..., "kinds": {"DATATABLE": 1, ...}}.
// Usage: node dwg_object_kinds.mjs <module folder> <KIND,KIND...> <file.dwg>...
import { forEachObject, loadReader } from './dwg_reader_lib.mjs';

const [moduleRoot, kindList, ...files] = process.argv.slice(2);
const wanted = new Set(kindList.split(','));
const lib = await loadReader(moduleRoot);

for (const file of files) {
  const kinds = {};
  forEachObject(lib, file, (obj, name) => {
    if (wanted.has(name)) kinds[name] = (kinds[name] || 0) + 1;
  });
  process.stdout.write(JSON.stringify({ file, kinds }) + '\n');
}
