// Prints the fields of the MATERIAL, SUN, RAPIDRTRENDERSETTINGS, GEODATA and DATATABLE objects an
// independent DWG reader sees in each file, one JSON line per file:
// {"file": ..., "objects": [{"kind": ..., "handle": ..., ...}, ...]}.
// Usage: node dwg_render_object_values.mjs <module folder> <file.dwg>...
import { printFieldValues } from './dwg_field_values.mjs';

const fields = {
  MATERIAL: ['name', 'description', 'specular_gloss_factor', 'opacity_percent', 'refraction_index', 'translucence',
    'self_illumination', 'reflectivity', 'illumination_model', 'channel_flags', 'mode'],
  SUN: ['class_version', 'is_on', 'intensity', 'has_shadow', 'julian_day', 'msecs', 'is_dst', 'shadow_type',
    'shadow_mapsize', 'shadow_softness'],
  // Its own fields it places otherwise than the files do: only the common settings are compared.
  RAPIDRTRENDERSETTINGS: ['name', 'fog_enabled', 'fog_background_enabled', 'backfaces_enabled',
    'environ_image_enabled', 'environ_image_filename', 'description', 'display_index'],
  GEODATA: ['class_version', 'coord_type', 'design_pt', 'ref_pt', 'unit_scale_horiz', 'units_value_horiz',
    'unit_scale_vert', 'units_value_vert', 'up_dir', 'north_dir', 'scale_est', 'user_scale_factor',
    'do_sea_level_corr', 'sea_level_elev', 'coord_proj_radius', 'coord_system_def', 'geo_rss_tag',
    'observation_from_tag', 'observation_to_tag', 'observation_coverage_tag', 'num_geomesh_pts', 'num_geomesh_faces'],
  DATATABLE: ['flags', 'num_cols', 'num_rows', 'table_name'],
};

await printFieldValues(fields);
