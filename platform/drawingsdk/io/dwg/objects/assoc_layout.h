#pragma once
// Associative actions, their bodies, parameters and dependencies, the networks that hold them,
// the manager of their persistent subentity names and the evaluation graph: the fields of each
// kind in the one order DWG and DXF both give them. The decoder walks a kind's fields reading
// the DWG streams and writing DXF groups, the encoder walks them reading the groups and writing
// the streams.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawingsdk/io/dwg/objects/example_pair_versions.h"

namespace dwgio {

class AssocFields {
public:
    virtual ~AssocFields() = default;
    // The subclass marker the following fields belong to.
    virtual void Marker(const char* subclass) = 0;
    virtual std::int32_t Long(int code) = 0;
    virtual bool Bool(int code) = 0;
    virtual void Byte(int code) = 0;
    virtual void Short(int code) = 0;
    virtual void Real(int code) = 0;
    virtual void Point(int code) = 0;
    virtual std::wstring Text(int code) = 0;
    // A value whose group code, stored before it, gives its type: a real (40) or a short (70).
    virtual void Value() = 0;
    // The class of a persistent subentity name: its name before AC1027, its number after.
    virtual std::wstring SubentIdClass(int code) = 0;
    // 330 a soft pointer, 360 a hard owner.
    virtual void Ref(int code) = 0;
    // A table of class names DWG stores ahead of the groups of `code` that name them, and which
    // DXF does not write.
    virtual void ClassNameTable(int code) = 0;
    // A class name by its place in that table.
    virtual std::wstring TableClassName(int code) = 0;
    // The object's own handle, which DWG does not store: where a node names the group it is in.
    virtual void Owner() = 0;
    // A reference with its own ownership flag before it: 360 when owned, 330 when not.
    virtual void FlaggedRef() = 0;
    // The count of a list that its DXF groups do not state: how many groups of `code` follow.
    virtual std::int32_t Count(int code) = 0;
    // Longs in groups of `code` up to the last bit of the data, which is a flag in `flagCode`.
    virtual void LongsUpToFlag(int code, int flagCode) = 0;
    // The walk met a form it does not know: read, the object stays data; saved, it is left out.
    virtual void Unknown() = 0;
};

using AssocWalk = void (*)(AssocFields& f);

// The subentity name classes AC1027 files number, by the numbers the corpus pairs show.
struct SubentIdClassNumber {
    std::int32_t number;
    const wchar_t* name;
};
inline constexpr SubentIdClassNumber kSubentIdClassNumbers[] = {
    {1, L"AcDbAssocSingleEdgePersSubentId"},
    {5, L"AcDbAssocAsmBasedEntityPersSubentId"},
};

// The class versions whose fields the corpus pairs show.
inline bool KnownAssocVersion(std::int32_t version) { return version == 1 || version == 2; }

inline void WalkLongs(AssocFields& f, int code, int count) {
    for (int i = 0; i < count; ++i) f.Long(code);
}

inline void WalkReals(AssocFields& f, int code, int count) {
    for (int i = 0; i < count; ++i) f.Real(code);
}

// The fields every action has; returns its class version.
inline std::int32_t WalkAssocActionFields(AssocFields& f) {
    f.Marker("AcDbAssocAction");
    const std::int32_t version = f.Long(90);
    if (!KnownAssocVersion(version)) {
        f.Unknown();
        return version;
    }
    f.Long(90);  // geometry status
    f.Ref(330);  // owning network
    f.Ref(360);  // body
    f.Long(90);  // index
    f.Long(90);  // the highest dependency index
    for (std::int32_t i = 0, n = f.Long(90); i < n; ++i) f.FlaggedRef();
    if (version < 2) return version;
    f.Long(90);
    for (std::int32_t i = 0, n = f.Long(90); i < n; ++i) f.Ref(360);  // owned parameters
    WalkLongs(f, 90, 2);
    return version;
}

inline void WalkAssocAction(AssocFields& f) { WalkAssocActionFields(f); }

inline void WalkAssocNetwork(AssocFields& f) {
    WalkAssocAction(f);
    f.Marker("AcDbAssocNetwork");
    WalkLongs(f, 90, 2);
    for (std::int32_t i = 0, n = f.Long(90); i < n; ++i) f.FlaggedRef();
    for (std::int32_t i = 0, n = f.Long(90); i < n; ++i) f.Ref(330);  // actions to evaluate
}

inline void WalkAssocDependency(AssocFields& f) {
    f.Marker("AcDbAssocDependency");
    f.Long(90);  // class version
    f.Long(90);  // status
    for (int i = 0; i < 4; ++i) f.Bool(290);
    f.Long(90);  // order
    f.Ref(330);  // the object depended on
    f.Bool(290);
    f.Ref(330);  // previous and next dependency on the object
    f.Ref(330);
    f.Ref(360);  // body
    f.Long(90);
}

inline void WalkAssocGeomDependency(AssocFields& f) {
    WalkAssocDependency(f);
    f.Marker("AcDbAssocGeomDependency");
    f.Long(90);
    f.Bool(290);
    // The persistent subentity name, by its class: those the corpus shows.
    const std::wstring name = f.SubentIdClass(1);
    if (name == L"AcDbAssocSimplePersSubentId" || name == L"AcDbAssocAsmBasedEntityPersSubentId")
        WalkLongs(f, 90, 3);
    else if (name != L"AcDbAssocSingleEdgePersSubentId")
        return f.Unknown();
    f.Bool(290);
}

// A named value of a body, each of its values with the expression that gives it.
inline void WalkAssocValueParam(AssocFields& f) {
    f.Long(90);
    f.Text(1);  // name
    f.Long(90);
    for (std::int32_t i = 0, n = f.Long(90); i < n; ++i) {
        f.Value();
        f.Ref(330);
    }
    f.Ref(330);
}

inline void WalkAssocParamBasedActionBody(AssocFields& f) {
    f.Marker("AcDbAssocParamBasedActionBody");
    WalkLongs(f, 90, 2);
    for (std::int32_t i = 0, n = f.Long(90); i < n; ++i) f.Ref(360);
    f.Long(90);
    for (std::int32_t i = 0, n = f.Long(90); i < n; ++i) WalkAssocValueParam(f);
}

// Version 1 bodies list their parameters themselves; version 2 actions own them.
inline void WalkAssocAlignedDimActionBody(AssocFields& f) {
    f.Marker("AcDbAssocActionBody");
    const std::int32_t version = f.Long(90);
    if (!KnownAssocVersion(version)) return f.Unknown();
    if (version < 2) {
        WalkAssocParamBasedActionBody(f);
        f.Long(90);
    } else {
        f.Long(90);
    }
    f.Ref(330);  // the dependency on the dimension
    f.Marker("ACDBASSOCALIGNEDDIMACTIONBODY");
    f.Long(90);
    f.Ref(330);
    f.Ref(330);
}

// The bodies of the actions that make surfaces: the fields all share, then those of the path-
// based ones, then the kind's own. Only version 1 bodies are known.
inline void WalkAssocSurfaceActionBody(AssocFields& f, const char* subclass) {
    f.Marker("AcDbAssocActionBody");
    if (f.Long(90) != 1) return f.Unknown();
    WalkAssocParamBasedActionBody(f);
    f.Marker("AcDbAssocSurfaceActionBody");
    f.Long(90);
    f.Ref(330);  // the dependency on the surface
    f.Bool(290);
    f.Long(90);
    f.Bool(290);
    f.Short(70);
    f.Marker("AcDbAssocPathBasedSurfaceActionBody");
    f.Long(90);
    f.Marker(subclass);
    f.Long(90);
}

inline void WalkAssocExtrudedSurfaceActionBody(AssocFields& f) {
    WalkAssocSurfaceActionBody(f, "AcDbAssocExtrudedSurfaceActionBody");
}
inline void WalkAssocLoftedSurfaceActionBody(AssocFields& f) {
    WalkAssocSurfaceActionBody(f, "AcDbAssocLoftedSurfaceActionBody");
}
inline void WalkAssocPlaneSurfaceActionBody(AssocFields& f) {
    WalkAssocSurfaceActionBody(f, "AcDbAssocPlaneSurfaceActionBody");
}
inline void WalkAssocRevolvedSurfaceActionBody(AssocFields& f) {
    WalkAssocSurfaceActionBody(f, "AcDbAssocRevolvedSurfaceActionBody");
    f.Bool(290);
}
inline void WalkAssocSweptSurfaceActionBody(AssocFields& f) {
    WalkAssocSurfaceActionBody(f, "AcDbAssocSweptSurfaceActionBody");
}

inline void WalkAssocActionParam(AssocFields& f) {
    f.Marker("AcDbAssocActionParam");
    const std::int32_t version = f.Long(90);
    if (version == 1) {
        f.Long(90);
    } else if (version != 0) {
        return f.Unknown();
    }
    f.Text(1);  // name
}

inline void WalkAssocCompoundActionParam(AssocFields& f) {
    WalkAssocActionParam(f);
    f.Marker("AcDbAssocCompoundActionParam");
    WalkLongs(f, 90, 2);
    for (std::int32_t i = 0, n = f.Long(90); i < n; ++i) f.Ref(360);
}

inline void WalkAssocOsnapPointRefActionParam(AssocFields& f) {
    WalkAssocCompoundActionParam(f);
    WalkLongs(f, 90, 2);
    f.Ref(330);
    f.Marker("ACDBASSOCOSNAPPOINTREFACTIONPARAM");
    f.Long(90);
    f.Byte(90);  // object snap mode
    f.Real(40);
}

inline void WalkAssocPathActionParam(AssocFields& f) {
    WalkAssocCompoundActionParam(f);
    f.Marker("AcDbAssocPathActionParam");
    f.Long(90);
}

inline void WalkAssocSingleDependencyActionParam(AssocFields& f) {
    WalkAssocActionParam(f);
    f.Marker("AcDbAssocSingleDependencyActionParam");
    f.Long(90);
    f.Ref(330);
}

// A curve by its kind, as the corpus shows them: circular and elliptical arcs, line segments and
// curves composed of those.
inline void WalkCurve(AssocFields& f) {
    enum : std::int32_t { kCircularArc = 11, kEllipticalArc = 17, kLineSegment = 23, kComposite = 47 };
    switch (f.Long(90)) {
        case kCircularArc:
            for (int i = 0; i < 3; ++i) f.Point(10);  // centre, normal, reference direction
            WalkReals(f, 40, 3);                      // radius, start and end angle
            return;
        case kEllipticalArc:
            for (int i = 0; i < 3; ++i) f.Point(10);  // centre, major and minor axis
            WalkReals(f, 40, 4);                      // radii, start and end angle
            return;
        case kLineSegment:
            f.Point(10);
            f.Point(10);
            return;
        case kComposite:
            for (std::int32_t i = 0, n = f.Long(90); i < n; ++i) WalkCurve(f);
            return;
        default: return f.Unknown();
    }
}

inline void WalkAssocEdgeActionParam(AssocFields& f) {
    WalkAssocSingleDependencyActionParam(f);
    f.Marker("AcDbAssocEdgeActionParam");
    f.Long(90);
    f.Ref(330);
    if (f.Bool(290)) WalkCurve(f);
}

inline void WalkAssocVertexActionParam(AssocFields& f) {
    WalkAssocSingleDependencyActionParam(f);
    f.Marker("AcDbAssocVertexActionParam");
    f.Long(90);
    f.Point(10);
}

// The nodes of a constraint group by their class: the geometry they constrain, after the
// dependency on the entity it follows, and the constraints between them.
inline void WalkConstrainedCircle(AssocFields& f) {
    for (int i = 0; i < 3; ++i) f.Point(10);  // centre, normal, reference direction
    WalkReals(f, 40, 3);                      // radius, start and end angle
}
inline void WalkConstrainedImplicitPoint(AssocFields& f) {
    f.Byte(280);  // which point of its curve
    WalkLongs(f, 90, 2);
}
inline void WalkConstrainedBoundedLine(AssocFields& f) {
    f.Point(10);  // a point of the line and its direction
    f.Point(10);
    f.Bool(290);
    f.Point(10);  // the ends
    f.Point(11);
}
inline void WalkGeomConstraint(AssocFields& f) {
    f.Long(90);
    f.Bool(290);
    f.Bool(290);
}

struct ConstraintNodeClass {
    const wchar_t* name;
    bool geometry;
    AssocWalk walk;
};
inline constexpr ConstraintNodeClass kConstraintNodeClasses[] = {
    {L"AcConstrainedCircle", true, WalkConstrainedCircle},
    {L"AcConstrainedImplicitPoint", true, WalkConstrainedImplicitPoint},
    {L"AcConstrainedBoundedLine", true, WalkConstrainedBoundedLine},
    {L"AcCenterPointConstraint", false, WalkGeomConstraint},
    {L"AcPointCurveConstraint", false, WalkGeomConstraint},
    {L"AcPointCoincidenceConstraint", false, WalkGeomConstraint},
};

inline void WalkConstraintNodeBody(AssocFields& f, const std::wstring& name, bool listedAhead) {
    for (const ConstraintNodeClass& c : kConstraintNodeClasses) {
        if (name != c.name) continue;
        if (c.geometry) {
            f.Ref(330);  // the dependency on the entity
            f.Long(90);
        }
        c.walk(f);
        // Version 2 circles store one more value.
        if (listedAhead && c.walk == WalkConstrainedCircle) f.Real(40);
        return;
    }
    f.Unknown();
}

// Version 1 groups give each node its class name. Version 2 groups list the nodes' classes and
// ids ahead of the nodes, the classes by their place in a table of names DXF does not write.
inline void WalkAssoc2dConstraintGroup(AssocFields& f) {
    const bool listedAhead = WalkAssocActionFields(f) >= 2;
    f.Long(90);
    f.Bool(70);
    for (int i = 0; i < 3; ++i) f.Point(10);  // the plane: origin and axes
    f.Ref(360);
    for (std::int32_t i = 0, n = f.Long(90); i < n; ++i) f.Ref(360);  // dependencies
    f.Long(90);                                                       // the highest node id
    const auto connections = [&f] {
        for (std::int32_t j = 0, m = f.Long(90); j < m; ++j) f.Long(90);  // connected node ids
    };
    if (!listedAhead) {
        for (std::int32_t i = 0, n = f.Long(90); i < n; ++i) {
            const std::wstring name = f.Text(1);
            f.Owner();
            f.Long(90);  // id
            f.Byte(70);
            connections();
            WalkConstraintNodeBody(f, name, listedAhead);
        }
        return;
    }
    WalkLongs(f, 90, 2);
    f.Bool(290);
    f.ClassNameTable(1);
    std::vector<std::wstring> names;
    for (std::int32_t i = 0, n = f.Long(90); i < n; ++i) {
        names.push_back(f.TableClassName(1));
        f.Long(90);  // id
    }
    for (const std::wstring& name : names) {
        f.Long(90);  // id
        connections();
        f.Byte(70);
        WalkConstraintNodeBody(f, name, listedAhead);
    }
}

inline void WalkAssocPersSubentManager(AssocFields& f) {
    f.Marker("AcDbAssocPersSubentManager");
    f.LongsUpToFlag(90, 290);
}

// Nodes, each with its expression; a graph with edges is of a form the corpus does not show.
inline void WalkEvaluationGraph(AssocFields& f) {
    f.Marker("AcDbEvalGraph");
    f.Long(96);
    f.Long(97);
    for (std::int32_t i = 0, n = f.Count(91); i < n; ++i) {
        f.Long(91);
        f.Long(93);
        f.Long(95);
        f.Ref(360);
        WalkLongs(f, 92, 4);
    }
    if (f.Count(-1) != 0) f.Unknown();  // edges, which no DXF group of the corpus shows
}

// The versions whose objects of each kind the corpus pairs confirm field by field, each ending
// exactly where its data does; other versions keep them as data.
inline bool AssocLayoutConfirmed(AssocWalk walk, DwgVersion version) {
    // Surface actions' bodies and parameters come in one AC1018 pair alone.
    for (AssocWalk surfaceWalk :
         {WalkAssocExtrudedSurfaceActionBody, WalkAssocLoftedSurfaceActionBody, WalkAssocPlaneSurfaceActionBody,
          WalkAssocRevolvedSurfaceActionBody, WalkAssocSweptSurfaceActionBody, WalkAssocPathActionParam,
          WalkAssocEdgeActionParam}) {
        if (walk == surfaceWalk) return version == DwgVersion::R2004;
    }
    // The AC1032 pair holds no constraint group.
    if (walk == WalkAssoc2dConstraintGroup && version == DwgVersion::R2018) return false;
    // A geometry dependency names its subentity's class differently in AC1021 and AC1027; its
    // AC1024 form is the one the AC1024 pairs of constraint networks show.
    return IsExamplePairVersionOrBetween(version);
}

}  // namespace dwgio
