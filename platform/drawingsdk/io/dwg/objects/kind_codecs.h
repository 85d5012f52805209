/*
 * Declares the functions that turn DWG records into drawing data and back, so that one table can
 * point to them by kind. Decoders get everything through the Decoding object and answer with a
 * bool; encoders get an Encoding object and a type number and answer with a number. The signatures
 * within each direction are identical, which lets the table hold them in one pointer type per
 * direction, so a parameter added to one must be added to the whole set. The two directions do not
 * match one to one: the 50 entity decoders face 39 entity encoders, while the 39 object decoders
 * each have an encoder of the same name.
 */
#pragma once
// The decoder and encoder of each kind, as the kind table names them (see dwg_kinds.h for what
// they take and return).

#include <cstdint>

namespace dwgio {

// Forward declarations are enough here because both types appear only as reference parameters;
// code that defines a codec or uses the members of these types needs their full definitions.
class Decoding;
class Encoding;

// Entities.
bool DecodeText(Decoding& x);
bool DecodeAttrib(Decoding& x);
bool DecodeAttdef(Decoding& x);
bool DecodeBlock(Decoding& x);
bool DecodeEndblk(Decoding& x);
bool DecodeSeqend(Decoding& x);
bool DecodeInsert(Decoding& x);
// Has a decoder of its own but no encoder of the same name: EncodeInsert is the only insert
// encoder declared, so the pairing by name breaks here.
bool DecodeMinsert(Decoding& x);
bool DecodeVertex(Decoding& x);
// Four polyline kinds are read by four decoders, yet they share EncodePolyline on the way out.
bool DecodePolyline2d(Decoding& x);
bool DecodePolyline3d(Decoding& x);
bool DecodePolylinePface(Decoding& x);
bool DecodePolylineMesh(Decoding& x);
bool DecodeArc(Decoding& x);
bool DecodeCircle(Decoding& x);
bool DecodeLine(Decoding& x);
// First of eight dimension decoders, ending with DecodeArcDimension; EncodeDimension is the single
// encoder facing them.
bool DecodeOrdinateDimension(Decoding& x);
bool DecodeLinearDimension(Decoding& x);
bool DecodeAlignedDimension(Decoding& x);
bool DecodeAngular3PointDimension(Decoding& x);
bool DecodeAngular2LineDimension(Decoding& x);
bool DecodeRadiusDimension(Decoding& x);
bool DecodeDiameterDimension(Decoding& x);
bool DecodeArcDimension(Decoding& x);
bool DecodePoint(Decoding& x);
bool DecodeFace3d(Decoding& x);
bool DecodeSolid(Decoding& x);
bool DecodeTrace(Decoding& x);
bool DecodeShape(Decoding& x);
bool DecodeViewport(Decoding& x);
bool DecodeEllipse(Decoding& x);
bool DecodeSpline(Decoding& x);
bool DecodeRegion(Decoding& x);
bool DecodeSolid3d(Decoding& x);
bool DecodeBody(Decoding& x);
bool DecodeRay(Decoding& x);
bool DecodeXline(Decoding& x);
bool DecodeOle2Frame(Decoding& x);
bool DecodeMtext(Decoding& x);
bool DecodeLeader(Decoding& x);
bool DecodeTolerance(Decoding& x);
bool DecodeMline(Decoding& x);
bool DecodeLwpolyline(Decoding& x);
bool DecodeHatch(Decoding& x);
// The kind name alone does not tell a proxy from a decoded entity: a LIGHT whose groups carry the
// AcDbProxyEntity marker opens as a proxy and still reports LIGHT as its DXF name.
bool DecodeProxy(Decoding& x);
bool DecodeImage(Decoding& x);
bool DecodeWipeout(Decoding& x);
bool DecodeTable(Decoding& x);
bool DecodeMultileader(Decoding& x);
// Decoder and encoder must agree on LightLayoutConfirmed, since lights of other versions are kept
// as data instead of fields. The colour comes out in the form of the file's version: as a second
// group 90 before AC1018, in group 63 from then on.
bool DecodeLight(Decoding& x);

// Objects.
bool DecodeTableControl(Decoding& x);
bool DecodeBlockRecord(Decoding& x);
// A named colour's book and name come out joined by a dollar sign in one group 430: book RAL
// CLASSIC and name RAL 1000 give RAL CLASSIC$RAL 1000, while a name without a book, such as
// Meadow, stands alone.
bool DecodeLayer(Decoding& x);
bool DecodeStyle(Decoding& x);
bool DecodeLinetype(Decoding& x);
bool DecodeView(Decoding& x);
bool DecodeUcs(Decoding& x);
bool DecodeVport(Decoding& x);
bool DecodeAppid(Decoding& x);
bool DecodeDimstyle(Decoding& x);
bool DecodeDictionary(Decoding& x);
bool DecodeDictionaryWithDefault(Decoding& x);
bool DecodeGroup(Decoding& x);
bool DecodeMlineStyle(Decoding& x);
bool DecodeXrecord(Decoding& x);
bool DecodePlaceholder(Decoding& x);
bool DecodeLayout(Decoding& x);
bool DecodePlotSettings(Decoding& x);
bool DecodeDictionaryVar(Decoding& x);
bool DecodeCellStyleMap(Decoding& x);
bool DecodeVisualStyle(Decoding& x);
bool DecodeField(Decoding& x);
bool DecodeFieldList(Decoding& x);
bool DecodeDimAssoc(Decoding& x);
bool DecodeContextData(Decoding& x);
bool DecodeViewStyle(Decoding& x);
bool DecodeSpatialFilter(Decoding& x);
bool DecodeImageDefinition(Decoding& x);
bool DecodeImageDefinitionReactor(Decoding& x);
bool DecodeRasterVariables(Decoding& x);
bool DecodeWipeoutVariables(Decoding& x);
bool DecodeScale(Decoding& x);
bool DecodeSortentsTable(Decoding& x);
bool DecodeMleaderStyle(Decoding& x);
bool DecodeTableStyle(Decoding& x);
bool DecodePersSubentManager(Decoding& x);
bool DecodeShHistory(Decoding& x);
bool DecodeShSweep(Decoding& x);
// DXF files of R2000 call this object ACDBDATATABLE and others DATATABLE, so comparisons of its
// groups must first bring both to one name.
bool DecodeDataTable(Decoding& x);

// Entities.
std::uint16_t EncodeText(Encoding& x, std::uint16_t type);
std::uint16_t EncodeAttrib(Encoding& x, std::uint16_t type);
std::uint16_t EncodeAttdef(Encoding& x, std::uint16_t type);
std::uint16_t EncodeBlock(Encoding& x, std::uint16_t type);
std::uint16_t EncodeEndblk(Encoding& x, std::uint16_t type);
std::uint16_t EncodeSeqend(Encoding& x, std::uint16_t type);
std::uint16_t EncodeInsert(Encoding& x, std::uint16_t type);
std::uint16_t EncodeVertex(Encoding& x, std::uint16_t type);
std::uint16_t EncodePolyline(Encoding& x, std::uint16_t type);
std::uint16_t EncodeArc(Encoding& x, std::uint16_t type);
std::uint16_t EncodeCircle(Encoding& x, std::uint16_t type);
std::uint16_t EncodeLine(Encoding& x, std::uint16_t type);
// Serves every dimension kind, so a change made for one of them can alter how the other seven are
// saved.
std::uint16_t EncodeDimension(Encoding& x, std::uint16_t type);
std::uint16_t EncodePoint(Encoding& x, std::uint16_t type);
std::uint16_t EncodeFace3d(Encoding& x, std::uint16_t type);
std::uint16_t EncodeSolid(Encoding& x, std::uint16_t type);
std::uint16_t EncodeTrace(Encoding& x, std::uint16_t type);
std::uint16_t EncodeShape(Encoding& x, std::uint16_t type);
std::uint16_t EncodeViewport(Encoding& x, std::uint16_t type);
std::uint16_t EncodeEllipse(Encoding& x, std::uint16_t type);
std::uint16_t EncodeSpline(Encoding& x, std::uint16_t type);
std::uint16_t EncodeRegion(Encoding& x, std::uint16_t type);
std::uint16_t EncodeSolid3d(Encoding& x, std::uint16_t type);
std::uint16_t EncodeBody(Encoding& x, std::uint16_t type);
std::uint16_t EncodeRay(Encoding& x, std::uint16_t type);
std::uint16_t EncodeXline(Encoding& x, std::uint16_t type);
std::uint16_t EncodeOle2Frame(Encoding& x, std::uint16_t type);
std::uint16_t EncodeMtext(Encoding& x, std::uint16_t type);
std::uint16_t EncodeLeader(Encoding& x, std::uint16_t type);
std::uint16_t EncodeTolerance(Encoding& x, std::uint16_t type);
std::uint16_t EncodeMline(Encoding& x, std::uint16_t type);
std::uint16_t EncodeLwpolyline(Encoding& x, std::uint16_t type);
std::uint16_t EncodeHatch(Encoding& x, std::uint16_t type);
std::uint16_t EncodeProxy(Encoding& x, std::uint16_t type);
std::uint16_t EncodeImage(Encoding& x, std::uint16_t type);
std::uint16_t EncodeWipeout(Encoding& x, std::uint16_t type);
std::uint16_t EncodeTable(Encoding& x, std::uint16_t type);
std::uint16_t EncodeMultileader(Encoding& x, std::uint16_t type);
// From AC1021 on a named colour's texts belong in the string stream; written among the other
// fields they would shift those after the colour. Angles are in degrees in DXF but radians in DWG:
// a hotspot of 30 is stored as about 0.5236. LIGHT has no fixed type number in DWG, so a saved
// file also needs its class record, even when the source DXF had no classes section.
std::uint16_t EncodeLight(Encoding& x, std::uint16_t type);

// Objects.
std::uint16_t EncodeTableControl(Encoding& x, std::uint16_t type);
std::uint16_t EncodeBlockRecord(Encoding& x, std::uint16_t type);
// From AC1018 on the colour's names are saved with the layer, book and name apart. Group 420 value
// 3368601 is 0x336699, and the independent reader shows flag 3 for a colour with name and book, 1
// for a name alone.
std::uint16_t EncodeLayer(Encoding& x, std::uint16_t type);
std::uint16_t EncodeStyle(Encoding& x, std::uint16_t type);
std::uint16_t EncodeLinetype(Encoding& x, std::uint16_t type);
std::uint16_t EncodeView(Encoding& x, std::uint16_t type);
std::uint16_t EncodeUcs(Encoding& x, std::uint16_t type);
std::uint16_t EncodeVport(Encoding& x, std::uint16_t type);
std::uint16_t EncodeAppid(Encoding& x, std::uint16_t type);
std::uint16_t EncodeDimstyle(Encoding& x, std::uint16_t type);
std::uint16_t EncodeDictionary(Encoding& x, std::uint16_t type);
std::uint16_t EncodeDictionaryWithDefault(Encoding& x, std::uint16_t type);
std::uint16_t EncodeGroup(Encoding& x, std::uint16_t type);
std::uint16_t EncodeMlineStyle(Encoding& x, std::uint16_t type);
std::uint16_t EncodeXrecord(Encoding& x, std::uint16_t type);
std::uint16_t EncodePlaceholder(Encoding& x, std::uint16_t type);
std::uint16_t EncodeLayout(Encoding& x, std::uint16_t type);
std::uint16_t EncodePlotSettings(Encoding& x, std::uint16_t type);
std::uint16_t EncodeDictionaryVar(Encoding& x, std::uint16_t type);
std::uint16_t EncodeCellStyleMap(Encoding& x, std::uint16_t type);
std::uint16_t EncodeVisualStyle(Encoding& x, std::uint16_t type);
std::uint16_t EncodeField(Encoding& x, std::uint16_t type);
std::uint16_t EncodeFieldList(Encoding& x, std::uint16_t type);
std::uint16_t EncodeDimAssoc(Encoding& x, std::uint16_t type);
std::uint16_t EncodeContextData(Encoding& x, std::uint16_t type);
std::uint16_t EncodeViewStyle(Encoding& x, std::uint16_t type);
std::uint16_t EncodeSpatialFilter(Encoding& x, std::uint16_t type);
std::uint16_t EncodeImageDefinition(Encoding& x, std::uint16_t type);
std::uint16_t EncodeImageDefinitionReactor(Encoding& x, std::uint16_t type);
std::uint16_t EncodeRasterVariables(Encoding& x, std::uint16_t type);
std::uint16_t EncodeWipeoutVariables(Encoding& x, std::uint16_t type);
std::uint16_t EncodeScale(Encoding& x, std::uint16_t type);
std::uint16_t EncodeSortentsTable(Encoding& x, std::uint16_t type);
std::uint16_t EncodeMleaderStyle(Encoding& x, std::uint16_t type);
std::uint16_t EncodeTableStyle(Encoding& x, std::uint16_t type);
std::uint16_t EncodePersSubentManager(Encoding& x, std::uint16_t type);
std::uint16_t EncodeShHistory(Encoding& x, std::uint16_t type);
std::uint16_t EncodeShSweep(Encoding& x, std::uint16_t type);
std::uint16_t EncodeDataTable(Encoding& x, std::uint16_t type);

}  // namespace dwgio
