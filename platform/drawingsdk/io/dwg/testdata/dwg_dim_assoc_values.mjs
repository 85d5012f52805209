// Prints the dimension associations an independent DWG reader sees in each file, one JSON line per
// file: {"file": ..., "associations": [{"handle": ..., "flags": ..., "references": [...]}, ...]},
// each reference with its object snap, counts and markers. (This reader's view is not to be
// trusted past a reference's external reference paths, which are not printed, nor past a
// reference with a last point, whose own reference it does not read: the references end there.)
// Usage: node dwg_dim_assoc_values.mjs <module folder> <file.dwg>...
import { forEachObject, handleOf, loadReader } from './dwg_reader_lib.mjs';

const [moduleRoot, ...files] = process.argv.slice(2);
const lib = await loadReader(moduleRoot);
const fields = ['osnap_type', 'num_xrefs', 'main_subent_type', 'main_gsmarker', 'num_xrefpaths'];

for (const file of files) {
  const associations = [];
  const size = lib.dwg_dynapi_subclass_size('DIMASSOC_Ref');
  forEachObject(lib, file, (obj, kind) => {
    if (kind !== 'DIMASSOC') return;
    const data = lib.dwg_object_to_object_tio(obj);
    const flags = lib.dwg_dynapi_entity_value(data, 'associativity').data;
    const first = lib.dwg_dynapi_entity_value(data, 'ref').data;
    const row = { handle: handleOf(lib, obj), flags, references: [] };
    for (let bit = 0; bit < 4; ++bit) {
      if (!(flags & (1 << bit))) continue;
      const reference = {};
      for (const f of fields) {
        const v = lib.dwg_dynapi_subclass_value(first + bit * size, 'DIMASSOC_Ref', f);
        reference[f] = v && v.success ? v.data : null;
      }
      row.references.push(reference);
      const last = lib.dwg_dynapi_subclass_value(first + bit * size, 'DIMASSOC_Ref', 'has_lastpt_ref');
      if (last && last.success && last.data) break;
    }
    associations.push(row);
  });
  process.stdout.write(JSON.stringify({ file, associations }) + '\n');
}
