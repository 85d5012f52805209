// Prints the colour of each layer an independent DWG reader sees in each file, one JSON line per
// file: {"file": ..., "layers": {"<name>": {"rgb": ..., "flag": ..., "name": ..., "book": ...}, ...}}
// (flag: 1 the colour has a name, 2 a book).
// Usage: node dwg_layer_colors.mjs <module folder> <file.dwg>...
import { forEachObject, loadReader } from './dwg_reader_lib.mjs';

const [moduleRoot, ...files] = process.argv.slice(2);
const lib = await loadReader(moduleRoot);

for (const file of files) {
  const layers = {};
  forEachObject(lib, file, (obj, kind) => {
    if (kind !== 'LAYER') return;
    const layer = lib.dwg_object_to_object_tio(obj);
    const name = lib.dwg_dynapi_entity_value(layer, 'name');
    const color = lib.dwg_dynapi_entity_value(layer, 'color');
    if (!name.success || !color.success) return;
    const c = color.data;
    layers[name.data] = { rgb: (c.rgb >>> 0) & 0xFFFFFF, flag: c.flag, name: c.name || '', book: c.book_name || '' };
  });
  process.stdout.write(JSON.stringify({ file, layers }) + '\n');
}
