#pragma once
// Enumerations of the drawing database.

#include <cstdint>

namespace OdDb {

enum OpenMode { kNotOpen = -1, kForRead = 0, kForWrite = 1, kForNotify = 2 };

enum SaveType { kUndefined = -1, kDwg = 0, kDxf = 1, kDxb = 2 };

// File versions; the numbers of the ones the host saves in are fixed.
enum DwgVersion {
    kDHL_Unknown = -1,
    vAC09 = 16,  // R11/R12 (AC1009)
    vAC12 = 18,  // R13 (AC1012)
    vAC14 = 21,  // R14 (AC1014)
    vAC15 = 23,  // 2000 (AC1015)
    vAC18 = 25,  // 2004 (AC1018)
    vAC21 = 27,  // 2007 (AC1021)
    vAC24 = 29,  // 2010 (AC1024)
    vAC27 = 31,  // 2013 (AC1027)
    vAC32 = 33,  // 2018 (AC1032)
    kDHL_CURRENT = vAC32
};

enum MeasurementValue { kEnglish = 0, kMetric = 1 };

enum Visibility { kVisible = 0, kInvisible = 1 };

// Kinds of points an entity offers to object snapping.
enum OsnapMode {
    kOsModeEnd = 1,
    kOsModeMid = 2,
    kOsModeCen = 3,
    kOsModeNode = 4,
    kOsModeQuad = 5,
    kOsModeIntersec = 6,
    kOsModeIns = 7,
    kOsModePerp = 8,
    kOsModeTan = 9,
    kOsModeNear = 10,
    kOsModeApint = 11,
    kOsModePar = 12,
    kOsModeStart = 13,
};

enum LineWeight : int16_t {
    kLnWt000 = 0,
    kLnWt005 = 5,
    kLnWt009 = 9,
    kLnWt013 = 13,
    kLnWt015 = 15,
    kLnWt018 = 18,
    kLnWt020 = 20,
    kLnWt025 = 25,
    kLnWt030 = 30,
    kLnWt035 = 35,
    kLnWt040 = 40,
    kLnWt050 = 50,
    kLnWt053 = 53,
    kLnWt060 = 60,
    kLnWt070 = 70,
    kLnWt080 = 80,
    kLnWt090 = 90,
    kLnWt100 = 100,
    kLnWt106 = 106,
    kLnWt120 = 120,
    kLnWt140 = 140,
    kLnWt158 = 158,
    kLnWt200 = 200,
    kLnWt211 = 211,
    kLnWtByLayer = -1,
    kLnWtByBlock = -2,
    kLnWtByLwDefault = -3
};

enum TextHorzMode { kTextLeft = 0, kTextCenter = 1, kTextRight = 2, kTextAlign = 3, kTextMid = 4, kTextFit = 5 };
enum TextVertMode { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };

enum Poly2dType { k2dSimplePoly = 0, k2dFitCurvePoly = 1, k2dQuadSplinePoly = 2, k2dCubicSplinePoly = 3 };
enum Vertex2dType { k2dVertex = 0, k2dSplineCtlVertex = 1, k2dSplineFitVertex = 2, k2dCurveFitVertex = 3 };

}  // namespace OdDb

// Text of a version as written in files ("AC1015"), and back; kDHL_Unknown for an unknown text.
const char* odDbVersionName(OdDb::DwgVersion version);
OdDb::DwgVersion odDbVersionFromName(const char* name, unsigned length);
