// Prints the own fields of the solid history nodes an independent DWG reader sees in each file,
// one JSON line per file: {"file": ..., "objects": [{"kind": ..., "handle": ..., ...}, ...]}.
// Usage: node dwg_solid_history_values.mjs <module folder> <file.dwg>...
import { printFieldValues } from './dwg_field_values.mjs';

const box = ['major', 'minor', 'length', 'width', 'height'];
const cylinder = ['major', 'minor', 'height', 'major_radius', 'minor_radius', 'x_radius'];
const fields = {
  ACSH_BOX_CLASS: box,
  ACSH_WEDGE_CLASS: box,
  ACSH_CYLINDER_CLASS: cylinder,
  ACSH_CONE_CLASS: cylinder,
  ACSH_TORUS_CLASS: ['major', 'minor', 'major_radius', 'minor_radius'],
  ACSH_BOOLEAN_CLASS: ['major', 'minor', 'operation', 'operand1', 'operand2'],
  ACSH_CHAMFER_CLASS: ['major', 'minor', 'bl92', 'base_dist', 'other_dist', 'num_edges', 'bl95'],
  // Its setback counts it takes from other bits than those the fillet's fields end on: not compared.
  ACSH_FILLET_CLASS: ['major', 'minor', 'bl92', 'num_edges', 'num_radiuses'],
};

await printFieldValues(fields);
