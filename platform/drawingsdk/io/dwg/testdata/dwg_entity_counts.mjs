// Prints what an independent DWG reader sees in each file, one JSON line per file:
// {"file": ..., "error": <its error flags>, "objects": <count>, "entities": {"LINE": 3, ...},
//  "preview": {"type": <image code: 2 bitmap, 6 PNG>, "size": <bytes>},
//  "mtexts": [{"location": [x, y, z], "direction": [...], "height": ..., "width": ..., "spacing": ...,
//              "columns": {"type": ..., "count": ..., "width": ..., "gutter": ..., "autoHeight": ...,
//                          "flowReversed": ..., "heights": [...]}}, ...]}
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

const xyz = (p) => (p ? [p.x, p.y, p.z] : []);

// The placement, size and columns of a multi-line text as the reader holds them.
function mtextOf(lib, obj) {
  const e = lib.dwg_object_to_entity_tio(obj);
  const field = (name) => lib.dwg_dynapi_entity_value(e, name).data;
  const count = field('num_column_heights') ?? 0;
  const heightsAt = field('column_heights');
  return {
    location: xyz(field('ins_pt')),
    direction: xyz(field('x_axis_dir')),
    height: field('text_height'),
    width: field('rect_width'),
    spacing: field('linespace_factor'),
    columns: {
      type: field('column_type') ?? 0,
      count,
      width: field('column_width') ?? 0,
      gutter: field('gutter') ?? 0,
      autoHeight: field('auto_height') ?? 0,
      flowReversed: field('flow_reversed') ?? 0,
      heights: count > 0 && heightsAt ? Array.from(lib.dwg_ptr_to_double_array(heightsAt, count)) : [],
    },
  };
}

function countEntities(lib, path) {
  lib.FS.writeFile('in.dwg', new Uint8Array(readFileSync(path)));
  const result = lib.dwg_read_file('in.dwg');
  lib.FS.unlink('in.dwg');
  const data = result.data;
  const entities = {};
  let objects = 0;
  const mtexts = [];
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
      if (name === 'MTEXT') mtexts.push(mtextOf(lib, obj));
    }
    lib.dwg_free(data);
  }
  return { error: result.error, objects, entities, preview, mtexts };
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
