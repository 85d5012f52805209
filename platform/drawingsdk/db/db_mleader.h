#pragma once
// Multileaders: leader lines to text or block content; what drawing one needs is decoded from
// the groups it keeps.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/db_entity.h"

// What drawing a multileader needs, decoded from the groups it keeps (they stay as read, so
// that writing loses nothing). Colours are raw colour values (0xC0.. by layer, 0xC1.. by
// block, 0xC2RRGGBB, 0xC3000000 + colour index).
struct OdDbMLeaderData {
    struct Leader {
        std::vector<std::vector<OdGePoint3d>> lines;  // each from its arrow tip towards the content
        bool hasLastPoint = false;
        OdGePoint3d lastPoint;  // where the lines meet the landing
        bool hasDogleg = false;
        OdGeVector3d doglegDirection;
        double doglegLength = 0;
    };
    std::vector<Leader> leaders;
    double scale = 1, textHeight = 0, arrowSize = 0;
    bool hasText = false;
    OdString text;
    OdDbObjectId textStyle;
    OdGePoint3d textLocation;
    OdGeVector3d textDirection = OdGeVector3d::kXAxis;
    double textWidth = 0;
    int textAttachment = 1;
    bool hasBlock = false;
    OdDbObjectId block;
    OdGePoint3d blockPosition;
    OdGeVector3d blockScale{1, 1, 1};
    double blockRotation = 0;
    int leaderType = 1;  // 0 invisible, 1 straight, 2 spline
    int32_t leaderColor = int32_t(0xC1000000), textColor = int32_t(0xC1000000);
    bool hasDogleg = true;
    double doglegLength = 0;
};

class OdDbMLeader : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbMLeader);
    OdDbMLeaderData data() const;
};
