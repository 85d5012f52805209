#pragma once
// Associative actions, their bodies, parameters and dependencies, the networks that hold them,
// the manager of their persistent subentity names and the evaluation graph: the fields of each
// kind in the one order DWG and DXF both give them. The decoder walks a kind's fields reading
// the DWG streams and writing DXF groups, the encoder walks them reading the groups and writing
// the streams.

#include <cstdint>
#include <string>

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
    virtual void Real(int code) = 0;
    virtual void Point(int code) = 0;
    virtual std::wstring Text(int code) = 0;
    // The class of a persistent subentity name: its name before AC1027, its number after.
    virtual std::wstring SubentIdClass(int code) = 0;
    // 330 a soft pointer, 360 a hard owner.
    virtual void Ref(int code) = 0;
    // A reference with its own ownership flag before it: 360 when owned, 330 when not.
    virtual void FlaggedRef() = 0;
    // The count of a list that its DXF groups do not state: how many groups of `code` follow.
    virtual std::int32_t Count(int code) = 0;
    // Longs in groups of `code` up to the last bit of the data, which is a flag in `flagCode`.
    virtual void LongsUpToFlag(int code, int flagCode) = 0;
    // The walk met a form it does not know: read, the object stays data; saved, it is left out.
    virtual void Unknown() = 0;
};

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

inline void WalkAssocAction(AssocFields& f) {
    f.Marker("AcDbAssocAction");
    const std::int32_t version = f.Long(90);
    if (!KnownAssocVersion(version)) return f.Unknown();
    f.Long(90);  // geometry status
    f.Ref(330);  // owning network
    f.Ref(360);  // body
    f.Long(90);  // index
    f.Long(90);  // the highest dependency index
    for (std::int32_t i = 0, n = f.Long(90); i < n; ++i) f.FlaggedRef();
    if (version < 2) return;
    f.Long(90);
    for (std::int32_t i = 0, n = f.Long(90); i < n; ++i) f.Ref(360);  // owned parameters
    WalkLongs(f, 90, 2);
}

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

// Version 1 bodies list their parameters themselves; version 2 actions own them.
inline void WalkAssocAlignedDimActionBody(AssocFields& f) {
    f.Marker("AcDbAssocActionBody");
    const std::int32_t version = f.Long(90);
    if (!KnownAssocVersion(version)) return f.Unknown();
    if (version < 2) {
        f.Marker("AcDbAssocParamBasedActionBody");
        WalkLongs(f, 90, 2);
        for (std::int32_t i = 0, n = f.Long(90); i < n; ++i) f.Ref(360);
        WalkLongs(f, 90, 3);
    } else {
        f.Long(90);
    }
    f.Ref(330);  // the dependency on the dimension
    f.Marker("ACDBASSOCALIGNEDDIMACTIONBODY");
    f.Long(90);
    f.Ref(330);
    f.Ref(330);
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

inline void WalkAssocOsnapPointRefActionParam(AssocFields& f) {
    WalkAssocActionParam(f);
    f.Marker("AcDbAssocCompoundActionParam");
    WalkLongs(f, 90, 2);
    for (std::int32_t i = 0, n = f.Long(90); i < n; ++i) f.Ref(360);
    WalkLongs(f, 90, 2);
    f.Ref(330);
    f.Marker("ACDBASSOCOSNAPPOINTREFACTIONPARAM");
    f.Long(90);
    f.Byte(90);  // object snap mode
    f.Real(40);
}

inline void WalkAssocVertexActionParam(AssocFields& f) {
    WalkAssocActionParam(f);
    f.Marker("AcDbAssocSingleDependencyActionParam");
    f.Long(90);
    f.Ref(330);
    f.Marker("AcDbAssocVertexActionParam");
    f.Long(90);
    f.Point(10);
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

using AssocWalk = void (*)(AssocFields& f);

// The versions whose objects of each kind the corpus pairs confirm field by field, each ending
// exactly where its data does; other versions keep them as data.
inline bool AssocLayoutConfirmed(AssocWalk walk, DwgVersion version) {
    if (IsExamplePairVersion(version)) return true;
    // The AC1024 pairs hold constraint networks alone.
    return version == DwgVersion::R2010 && (walk == WalkAssocNetwork || walk == WalkAssocGeomDependency);
}

}  // namespace dwgio
