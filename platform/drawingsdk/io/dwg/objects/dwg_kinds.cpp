/*
 * Ties each kind of DWG object to its DXF name, its type number, the way it is numbered and the
 * pair of functions that decode and encode it. The first lookup copies the fixed table, adds the
 * kinds of the context data, view style and solid history families, and indexes the result by type
 * number and by name; later lookups share that one unchanging index. A reader goes from a type
 * number or a class name to a kind, while a writer goes from a name to a kind and then asks
 * TypeToWrite for the number. Table controls have a small table of their own, since they all go by
 * the same DXF name.
 */
#include "platform/drawingsdk/io/dwg/objects/dwg_kinds.h"

#include <array>
#include <unordered_map>
#include <vector>

#include "platform/drawingsdk/io/dwg/objects/context_data_fields.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/solid_history_nodes.h"
#include "platform/drawingsdk/io/dwg/objects/view_style_fields.h"

namespace dwgio {
namespace {

using enum Numbering;
// Names for the third column of the table below. The flag in the row decides, not the row's place:
// LAYOUTPRINTCONFIG stands among the objects but is marked as an entity. A type of 0 in the first
// column means the kind has no fixed number, which here goes together with the Class numbering.
constexpr bool kEntity = true, kObject = false;

// Kinds that share a DXF name come together, the one an encoder is found by first.
constexpr DwgKind kKinds[] = {
    {kTypeText, L"TEXT", kEntity, Fixed, DecodeText, EncodeText},
    {kTypeAttrib, L"ATTRIB", kEntity, Fixed, DecodeAttrib, EncodeAttrib},
    {kTypeAttdef, L"ATTDEF", kEntity, Fixed, DecodeAttdef, EncodeAttdef},
    {kTypeBlock, L"BLOCK", kEntity, Fixed, DecodeBlock, EncodeBlock},
    {kTypeEndblk, L"ENDBLK", kEntity, Fixed, DecodeEndblk, EncodeEndblk},
    {kTypeSeqend, L"SEQEND", kEntity, Fixed, DecodeSeqend, EncodeSeqend},
    {kTypeInsert, L"INSERT", kEntity, Fixed, DecodeInsert, EncodeInsert},
    {kTypeMinsert, L"INSERT", kEntity, Fixed, DecodeMinsert, EncodeInsert},
    {kTypeVertex2d, L"VERTEX", kEntity, Fixed, DecodeVertex, EncodeVertex},
    {kTypeVertex3d, L"VERTEX", kEntity, Fixed, DecodeVertex, EncodeVertex},
    {kTypeVertexMesh, L"VERTEX", kEntity, Fixed, DecodeVertex, EncodeVertex},
    {kTypeVertexPface, L"VERTEX", kEntity, Fixed, DecodeVertex, EncodeVertex},
    {kTypeVertexPfaceFace, L"VERTEX", kEntity, Fixed, DecodeVertex, EncodeVertex},
    {kTypePolyline2d, L"POLYLINE", kEntity, Fixed, DecodePolyline2d, EncodePolyline},
    {kTypePolyline3d, L"POLYLINE", kEntity, Fixed, DecodePolyline3d, EncodePolyline},
    {kTypePolylinePface, L"POLYLINE", kEntity, Fixed, DecodePolylinePface, EncodePolyline},
    {kTypePolylineMesh, L"POLYLINE", kEntity, Fixed, DecodePolylineMesh, EncodePolyline},
    {kTypeArc, L"ARC", kEntity, Fixed, DecodeArc, EncodeArc},
    {kTypeCircle, L"CIRCLE", kEntity, Fixed, DecodeCircle, EncodeCircle},
    {kTypeLine, L"LINE", kEntity, Fixed, DecodeLine, EncodeLine},
    {kTypeDimOrdinate, L"DIMENSION", kEntity, Fixed, DecodeOrdinateDimension, EncodeDimension},
    {kTypeDimLinear, L"DIMENSION", kEntity, Fixed, DecodeLinearDimension, EncodeDimension},
    {kTypeDimAligned, L"DIMENSION", kEntity, Fixed, DecodeAlignedDimension, EncodeDimension},
    {kTypeDimAngular3Pt, L"DIMENSION", kEntity, Fixed, DecodeAngular3PointDimension, EncodeDimension},
    {kTypeDimAngular2Line, L"DIMENSION", kEntity, Fixed, DecodeAngular2LineDimension, EncodeDimension},
    {kTypeDimRadius, L"DIMENSION", kEntity, Fixed, DecodeRadiusDimension, EncodeDimension},
    {kTypeDimDiameter, L"DIMENSION", kEntity, Fixed, DecodeDiameterDimension, EncodeDimension},
    {0, L"ARC_DIMENSION", kEntity, Class, DecodeArcDimension, EncodeDimension},
    {kTypePoint, L"POINT", kEntity, Fixed, DecodePoint, EncodePoint},
    {kTypeFace3d, L"3DFACE", kEntity, Fixed, DecodeFace3d, EncodeFace3d},
    {kTypeSolid, L"SOLID", kEntity, Fixed, DecodeSolid, EncodeSolid},
    {kTypeTrace, L"TRACE", kEntity, Fixed, DecodeTrace, EncodeTrace},
    {kTypeShape, L"SHAPE", kEntity, Fixed, DecodeShape, EncodeShape},
    {kTypeViewport, L"VIEWPORT", kEntity, Fixed, DecodeViewport, EncodeViewport},
    {kTypeEllipse, L"ELLIPSE", kEntity, Fixed, DecodeEllipse, EncodeEllipse},
    {kTypeSpline, L"SPLINE", kEntity, Fixed, DecodeSpline, EncodeSpline},
    {kTypeRegion, L"REGION", kEntity, Fixed, DecodeRegion, EncodeRegion},
    {kTypeSolid3d, L"3DSOLID", kEntity, Fixed, DecodeSolid3d, EncodeSolid3d},
    {kTypeBody, L"BODY", kEntity, Fixed, DecodeBody, EncodeBody},
    {kTypeRay, L"RAY", kEntity, Fixed, DecodeRay, EncodeRay},
    {kTypeXline, L"XLINE", kEntity, Fixed, DecodeXline, EncodeXline},
    {kTypeOle2Frame, L"OLE2FRAME", kEntity, Fixed, DecodeOle2Frame, EncodeOle2Frame},
    {kTypeMtext, L"MTEXT", kEntity, Fixed, DecodeMtext, EncodeMtext},
    {kTypeLeader, L"LEADER", kEntity, Fixed, DecodeLeader, EncodeLeader},
    {kTypeTolerance, L"TOLERANCE", kEntity, Fixed, DecodeTolerance, EncodeTolerance},
    {kTypeMline, L"MLINE", kEntity, Fixed, DecodeMline, EncodeMline},
    {kTypeLwpolyline, L"LWPOLYLINE", kEntity, FixedOrClass, DecodeLwpolyline, EncodeLwpolyline},
    {kTypeHatch, L"HATCH", kEntity, ClassOrFixed, DecodeHatch, EncodeHatch},
    {kTypeProxyEntity, L"ACAD_PROXY_ENTITY", kEntity, Fixed, DecodeProxy, EncodeProxy},
    {0, L"IMAGE", kEntity, Class, DecodeImage, EncodeImage},
    {0, L"WIPEOUT", kEntity, Class, DecodeWipeout, EncodeWipeout},
    {0, L"ACAD_TABLE", kEntity, Class, DecodeTable, EncodeTable},
    {0, L"MULTILEADER", kEntity, Class, DecodeMultileader, EncodeMultileader},
    {0, L"LIGHT", kEntity, Class, DecodeLight, EncodeLight},
    {0, L"MESH", kEntity, Class, DecodeMesh, EncodeMesh},
    {0, L"EXTRUDEDSURFACE", kEntity, Class, DecodeExtrudedSurface, EncodeExtrudedSurface},
    {0, L"LOFTEDSURFACE", kEntity, Class, DecodeLoftedSurface, EncodeLoftedSurface},
    {0, L"PLANESURFACE", kEntity, Class, DecodePlaneSurface, EncodePlaneSurface},
    {0, L"REVOLVEDSURFACE", kEntity, Class, DecodeRevolvedSurface, EncodeRevolvedSurface},
    {0, L"SWEPTSURFACE", kEntity, Class, DecodeSweptSurface, EncodeSweptSurface},
    {0, L"HELIX", kEntity, Class, DecodeHelix, EncodeHelix},
    {0, L"PDFUNDERLAY", kEntity, Class, DecodePdfUnderlay, EncodePdfUnderlay},
    {0, L"SECTIONOBJECT", kEntity, Class, DecodeSection, EncodeSection},

    {kTypeBlockControl, L"TABLE", kObject, Fixed, DecodeTableControl, EncodeTableControl},
    {kTypeLayerControl, L"TABLE", kObject, Fixed, DecodeTableControl, EncodeTableControl},
    {kTypeStyleControl, L"TABLE", kObject, Fixed, DecodeTableControl, EncodeTableControl},
    {kTypeLtypeControl, L"TABLE", kObject, Fixed, DecodeTableControl, EncodeTableControl},
    {kTypeViewControl, L"TABLE", kObject, Fixed, DecodeTableControl, EncodeTableControl},
    {kTypeUcsControl, L"TABLE", kObject, Fixed, DecodeTableControl, EncodeTableControl},
    {kTypeVportControl, L"TABLE", kObject, Fixed, DecodeTableControl, EncodeTableControl},
    {kTypeAppidControl, L"TABLE", kObject, Fixed, DecodeTableControl, EncodeTableControl},
    {kTypeDimstyleControl, L"TABLE", kObject, Fixed, DecodeTableControl, EncodeTableControl},
    {kTypeBlockHeader, L"BLOCK_RECORD", kObject, Fixed, DecodeBlockRecord, EncodeBlockRecord},
    {kTypeLayer, L"LAYER", kObject, Fixed, DecodeLayer, EncodeLayer},
    {kTypeStyle, L"STYLE", kObject, Fixed, DecodeStyle, EncodeStyle},
    {kTypeLtype, L"LTYPE", kObject, Fixed, DecodeLinetype, EncodeLinetype},
    {kTypeView, L"VIEW", kObject, Fixed, DecodeView, EncodeView},
    {kTypeUcs, L"UCS", kObject, Fixed, DecodeUcs, EncodeUcs},
    {kTypeVport, L"VPORT", kObject, Fixed, DecodeVport, EncodeVport},
    {kTypeAppid, L"APPID", kObject, Fixed, DecodeAppid, EncodeAppid},
    {kTypeDimstyle, L"DIMSTYLE", kObject, Fixed, DecodeDimstyle, EncodeDimstyle},
    {kTypeDictionary, L"DICTIONARY", kObject, Fixed, DecodeDictionary, EncodeDictionary},
    {kTypeGroup, L"GROUP", kObject, Fixed, DecodeGroup, EncodeGroup},
    {kTypeMlineStyle, L"MLINESTYLE", kObject, Fixed, DecodeMlineStyle, EncodeMlineStyle},
    {kTypeXrecord, L"XRECORD", kObject, FixedOrClass, DecodeXrecord, EncodeXrecord},
    {kTypePlaceholder, L"ACDBPLACEHOLDER", kObject, ClassOrFixed, DecodePlaceholder, EncodePlaceholder},
    {kTypeLayout, L"LAYOUT", kObject, ClassOrFixed, DecodeLayout, EncodeLayout},
    {kTypeProxyObject, L"ACAD_PROXY_OBJECT", kObject, Fixed, DecodeProxy, EncodeProxy},
    {0, L"ACDBDICTIONARYWDFLT", kObject, Class, DecodeDictionaryWithDefault, EncodeDictionaryWithDefault},
    {0, L"DICTIONARYVAR", kObject, Class, DecodeDictionaryVar, EncodeDictionaryVar},
    {0, L"PLOTSETTINGS", kObject, Class, DecodePlotSettings, EncodePlotSettings},
    {0, L"CELLSTYLEMAP", kObject, Class, DecodeCellStyleMap, EncodeCellStyleMap},
    {0, L"VISUALSTYLE", kObject, Class, DecodeVisualStyle, EncodeVisualStyle},
    {0, L"FIELD", kObject, Class, DecodeField, EncodeField},
    {0, L"FIELDLIST", kObject, Class, DecodeFieldList, EncodeFieldList},
    {0, L"DIMASSOC", kObject, Class, DecodeDimAssoc, EncodeDimAssoc},
    {0, L"SPATIAL_FILTER", kObject, Class, DecodeSpatialFilter, EncodeSpatialFilter},
    {0, L"IMAGEDEF", kObject, Class, DecodeImageDefinition, EncodeImageDefinition},
    {0, L"PDFDEFINITION", kObject, Class, DecodePdfDefinition, EncodePdfDefinition},
    {0, L"SECTION_MANAGER", kObject, Class, DecodeSectionManager, EncodeSectionManager},
    {0, L"SECTION_SETTINGS", kObject, Class, DecodeSectionSettings, EncodeSectionSettings},
    {0, L"IMAGEDEF_REACTOR", kObject, Class, DecodeImageDefinitionReactor, EncodeImageDefinitionReactor},
    {0, L"RASTERVARIABLES", kObject, Class, DecodeRasterVariables, EncodeRasterVariables},
    {0, L"WIPEOUTVARIABLES", kObject, Class, DecodeWipeoutVariables, EncodeWipeoutVariables},
    {0, L"SCALE", kObject, Class, DecodeScale, EncodeScale},
    {0, L"SORTENTSTABLE", kObject, Class, DecodeSortentsTable, EncodeSortentsTable},
    {0, L"MLEADERSTYLE", kObject, Class, DecodeMleaderStyle, EncodeMleaderStyle},
    {0, L"TABLESTYLE", kObject, Class, DecodeTableStyle, EncodeTableStyle},
    {0, L"ACDBPERSSUBENTMANAGER", kObject, Class, DecodePersSubentManager, EncodePersSubentManager},
    {0, L"ACSH_HISTORY_CLASS", kObject, Class, DecodeShHistory, EncodeShHistory},
    {0, L"ACSH_SWEEP_CLASS", kObject, Class, DecodeShSweep, EncodeShSweep},
    {0, L"CSACDOCUMENTOPTIONS", kObject, Class, DecodeDocumentOptions, EncodeDocumentOptions},
    {0, L"LAYOUTPRINTCONFIG", kEntity, Class, DecodeLayoutPrintConfig, EncodeLayoutPrintConfig},
    {0, L"DATATABLE", kObject, Class, DecodeDataTable, EncodeDataTable},
    {0, L"MATERIAL", kObject, Class, DecodeMaterial, EncodeMaterial},
    {0, L"SUN", kObject, Class, DecodeSun, EncodeSun},
    {0, L"GEODATA", kObject, Class, DecodeGeoData, EncodeGeoData},
    {0, L"RAPIDRTRENDERSETTINGS", kObject, Class, DecodeRapidRtRenderSettings, EncodeRapidRtRenderSettings},
    {0, L"ACDBASSOCNETWORK", kObject, Class, DecodeAssocNetwork, EncodeAssocNetwork},
    {0, L"ACDBASSOCACTION", kObject, Class, DecodeAssocAction, EncodeAssocAction},
    {0, L"ACDBASSOCALIGNEDDIMACTIONBODY", kObject, Class, DecodeAssocAlignedDimActionBody,
     EncodeAssocAlignedDimActionBody},
    {0, L"ACDBASSOCDEPENDENCY", kObject, Class, DecodeAssocDependency, EncodeAssocDependency},
    {0, L"ACDBASSOCGEOMDEPENDENCY", kObject, Class, DecodeAssocGeomDependency, EncodeAssocGeomDependency},
    {0, L"ACDBASSOCOSNAPPOINTREFACTIONPARAM", kObject, Class, DecodeAssocOsnapPointRefActionParam,
     EncodeAssocOsnapPointRefActionParam},
    {0, L"ACDBASSOCVERTEXACTIONPARAM", kObject, Class, DecodeAssocVertexActionParam, EncodeAssocVertexActionParam},
    {0, L"ACDBASSOCPERSSUBENTMANAGER", kObject, Class, DecodeAssocPersSubentManager, EncodeAssocPersSubentManager},
    {0, L"ACDBASSOCEXTRUDEDSURFACEACTIONBODY", kObject, Class, DecodeAssocExtrudedSurfaceActionBody,
     EncodeAssocExtrudedSurfaceActionBody},
    {0, L"ACDBASSOCLOFTEDSURFACEACTIONBODY", kObject, Class, DecodeAssocLoftedSurfaceActionBody,
     EncodeAssocLoftedSurfaceActionBody},
    {0, L"ACDBASSOCPLANESURFACEACTIONBODY", kObject, Class, DecodeAssocPlaneSurfaceActionBody,
     EncodeAssocPlaneSurfaceActionBody},
    {0, L"ACDBASSOCREVOLVEDSURFACEACTIONBODY", kObject, Class, DecodeAssocRevolvedSurfaceActionBody,
     EncodeAssocRevolvedSurfaceActionBody},
    {0, L"ACDBASSOCSWEPTSURFACEACTIONBODY", kObject, Class, DecodeAssocSweptSurfaceActionBody,
     EncodeAssocSweptSurfaceActionBody},
    {0, L"ACDBASSOCPATHACTIONPARAM", kObject, Class, DecodeAssocPathActionParam, EncodeAssocPathActionParam},
    {0, L"ACDBASSOCEDGEACTIONPARAM", kObject, Class, DecodeAssocEdgeActionParam, EncodeAssocEdgeActionParam},
    {0, L"ACDBASSOC2DCONSTRAINTGROUP", kObject, Class, DecodeAssoc2dConstraintGroup, EncodeAssoc2dConstraintGroup},
    {0, L"ACAD_EVALUATION_GRAPH", kObject, Class, DecodeEvaluationGraph, EncodeEvaluationGraph},
    {0, L"TABLECONTENT", kObject, Class, DecodeTableContent, EncodeTableContent},
    {0, L"TABLEGEOMETRY", kObject, Class, DecodeTableGeometry, EncodeTableGeometry},
};

// In kKinds the controls share the name TABLE and one pair of functions, so the type number alone
// tells them apart. Each row here ties a table's name to the type of its control and the type of
// its records. The second column is null except for DIMSTYLE. A new kind of control needs a row
// here as well as in kKinds.
constexpr TableControlKind kTableControls[] = {
    {"BLOCK_RECORD", nullptr, kTypeBlockControl, kTypeBlockHeader},
    {"LAYER", nullptr, kTypeLayerControl, kTypeLayer},
    {"STYLE", nullptr, kTypeStyleControl, kTypeStyle},
    {"LTYPE", nullptr, kTypeLtypeControl, kTypeLtype},
    {"VIEW", nullptr, kTypeViewControl, kTypeView},
    {"UCS", nullptr, kTypeUcsControl, kTypeUcs},
    {"VPORT", nullptr, kTypeVportControl, kTypeVport},
    {"APPID", nullptr, kTypeAppidControl, kTypeAppid},
    {"DIMSTYLE", "AcDbDimStyleTable", kTypeDimstyleControl, kTypeDimstyle},
};

// The program's own kinds kept as data, as the DXF twins of the corpus name them.
constexpr std::wstring_view kOwnKeptKinds[] = {
    L"LIGHT",
    L"HELIX",
    L"MESH",
    L"EXTRUDEDSURFACE",
    L"LOFTEDSURFACE",
    L"PLANESURFACE",
    L"REVOLVEDSURFACE",
    L"SWEPTSURFACE",
    L"PDFUNDERLAY",
    L"SECTIONOBJECT",
    L"MATERIAL",
    L"SUN",
    L"ACAD_EVALUATION_GRAPH",
    L"ACDBDATATABLE",
    L"DATATABLE",
    L"ACDBDETAILVIEWSTYLE",
    L"ACDBSECTIONVIEWSTYLE",
    L"ACDBPERSSUBENTMANAGER",
    L"CSACDOCUMENTOPTIONS",
    L"LAYOUTPRINTCONFIG",
    L"PDFDEFINITION",
    L"RAPIDRTRENDERSETTINGS",
    L"SECTION_MANAGER",
    L"SECTION_SETTINGS",
    L"TABLECONTENT",
    L"TABLEGEOMETRY",
    L"GEODATA",
};
// Families named by a common prefix: associative actions and networks, solid histories.
constexpr std::wstring_view kOwnKeptFamilies[] = {L"ACDBASSOC", L"ACSH_"};

// The kinds and two indexes into them. Both indexes hold pointers to elements of the vector, so
// the vector must not grow or be reordered once they are filled, and a copy of this struct would
// still point into the one it was copied from.
struct Lookups {
    std::vector<DwgKind> kinds;  // the table above and the kinds of the families with layouts of their own
    // Indexed directly by type number, so a fixed number in the table must be below 500. Numbers
    // that no kind uses stay null.
    std::array<const DwgKind*, 500> byType{};
    // The keys are views that do not own their characters, so the names in the fixed table and in
    // the family lists have to live as long as this map.
    std::unordered_map<std::wstring_view, const DwgKind*> byName;

    // Starts from the fixed table and appends the families. Their kinds have no fixed number and
    // differ only in name within a family, so all members of a family share one decoder and one
    // encoder, which must find out for themselves which member they have.
    Lookups() : kinds(std::begin(kKinds), std::end(kKinds)) {
        for (const ContextKind& k : ContextKinds())
            kinds.push_back({0, k.dxfName, kObject, Class, DecodeContextData, EncodeContextData});
        for (const ViewStyleKind* k : kViewStyleKinds)
            kinds.push_back({0, k->dxfName, kObject, Class, DecodeViewStyle, EncodeViewStyle});
        for (const ShNodeKind& k : ShNodeKinds())
            kinds.push_back({0, k.dxfName, kObject, Class, DecodeShNode, EncodeShNode});
        // Runs only after the last push_back: growing the vector moves its elements and would
        // leave earlier pointers dangling.
        for (const DwgKind& k : kinds) {
            // Kinds without a fixed number are found by name alone. If two rows had the same
            // number, the later one would win here, the reverse of the rule for names.
            if (k.type != 0) byType[k.type] = &k;
            byName.emplace(k.dxfName, &k);  // the first of a shared name stays
        }
    }
};

// Built on the first call and kept until the program ends, so the pointers handed out by the
// lookups below stay valid and need no release. The language makes the initialisation of a local
// static safe when several threads arrive at once, and nothing changes it afterwards.
const Lookups& Kinds() {
    static const Lookups lookups;
    return lookups;
}

}  // namespace

// The test keeps the index within the array, whose last slot is 499. Numbers from 500 on are given
// out by each file's own class list, so they say nothing without that file and yield null, as does
// a lower number no kind uses. Such objects are looked up by their class name instead.
const DwgKind* KindOfType(std::uint16_t type) { return type < 500 ? Kinds().byType[type] : nullptr; }

// The match is exact, including case, and an unknown name gives null. For a shared name the first
// row is returned: INSERT gives the row of kTypeInsert, not that of kTypeMinsert, and TABLE gives
// the block control. Code that needs a particular one of these has to go by type number.
const DwgKind* KindOfDxfName(std::wstring_view dxfName) {
    const auto& byName = Kinds().byName;
    auto it = byName.find(dxfName);
    return it == byName.end() ? nullptr : it->second;
}

// Finds the kind for an object that is listed under a class. A name whose kind is only ever
// numbered as fixed is refused, so a class called LINE gives null, while LWPOLYLINE, HATCH and
// IMAGE are found, as their numbering allows a class.
const DwgKind* KindOfClass(std::wstring_view dxfName) {
    const DwgKind* kind = KindOfDxfName(dxfName);
    return kind && kind->numbering != Numbering::Fixed ? kind : nullptr;
}

// True for an exact name in the first list or a name that begins with a prefix from the second.
// The kinds table is not consulted, so a name can be accepted here without having a decoder there,
// and adding a kind to that table does not change the answer.
bool IsOwnKeptKind(std::wstring_view dxfName) {
    for (std::wstring_view name : kOwnKeptKinds) {
        if (dxfName == name) return true;
    }
    for (std::wstring_view prefix : kOwnKeptFamilies) {
        // A name shorter than the prefix is safe to cut, since substr stops at its end, and it
        // then compares unequal: ACDBASSOCNETWORK matches ACDBASSOC, but ACDB does not.
        if (dxfName.substr(0, prefix.size()) == prefix) return true;
    }
    return false;
}

// Chooses the type number an object is written under. Where the fixed number comes first, it is
// returned without asking for a class, so an LWPOLYLINE gets its fixed number even if the file
// lists a class for it. The other two numberings go on to the class lookup below.
std::uint16_t TypeToWrite(const DwgKind& kind, const EncodeContext& context) {
    switch (kind.numbering) {
        case Numbering::Fixed:
        case Numbering::FixedOrClass: return kind.type;
        case Numbering::Class:
        case Numbering::ClassOrFixed: break;
    }
    // The kind's name is copied into a string first because a view does not promise the
    // terminating zero a C string needs. The temporary lives until the call has returned.
    const std::uint16_t number = context.ClassNumber(std::wstring(kind.dxfName).c_str());
    // A class number of 0 means there is none. HATCH then falls back to its fixed type, while a
    // kind numbered only by class has type 0 in the table, so the result is 0 and the caller has
    // to be ready for it.
    return number ? number : kind.type;
}

// Finds the row by the type of the control object, not by that of its records: kTypeLayerControl
// gives the LAYER row, while kTypeLayer gives null like any other type.
const TableControlKind* TableControlOfType(std::uint16_t controlType) {
    for (const TableControlKind& c : kTableControls) {
        if (c.control == controlType) return &c;
    }
    return nullptr;
}

// The same search by table name, for callers that have a name and no type number. The comparison
// is exact, and the block table goes by BLOCK_RECORD here, so BLOCK gives null.
const TableControlKind* TableControlOfName(std::string_view table) {
    for (const TableControlKind& c : kTableControls) {
        if (table == c.table) return &c;
    }
    return nullptr;
}

}  // namespace dwgio
