#pragma once
// A multileader's fields as DWG stores them: the decoder reads them from the bit streams and
// writes them as the DXF groups the kernel keeps; the encoder takes them back from those groups.
// Colours are whole colour words (method byte and value) as DXF writes them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawingsdk/io/dwg/container/bit_reader.h"

namespace dwgio {

class DxfGroupWriter;
class GroupView;

struct MleaderBreak {
    DwgPoint3 start, end;
};

struct MleaderLineBreak {
    std::int32_t segment = 0;
    std::vector<MleaderBreak> pairs;
};

constexpr std::uint32_t kColorByLayer = 0xC0000000u, kColorByBlock = 0xC1000000u;

struct MleaderLine {
    std::vector<DwgPoint3> points;
    std::vector<MleaderLineBreak> breaks;
    std::int32_t index = 0;
    // Stored from AC1024 on.
    int type = 1;
    std::uint32_t color = kColorByBlock;
    std::uint64_t linetype = 0;
    std::int32_t weight = -2;
    double arrowSize = 0;
    std::uint64_t arrow = 0;
    std::int32_t overrides = 0;
};

struct MleaderRoot {
    bool hasLastPoint = true, hasDogleg = true;
    DwgPoint3 lastPoint, doglegDirection{1, 0, 0};
    std::vector<MleaderBreak> breaks;
    std::int32_t index = 0;
    double doglegLength = 0;
    std::vector<MleaderLine> lines;
    int attachmentDirection = 0;  // AC1024 on
};

// The context data: the geometry the leaders and their content have at the drawing's scale.
struct MleaderContext {
    std::vector<MleaderRoot> roots;
    double scale = 1;
    DwgPoint3 contentBase;
    double textHeight = 0, arrowSize = 0, landingGap = 0;
    int leftAttachment = 1, rightAttachment = 1, textAlignment = 0, blockAttachment = 0;
    bool hasText = false;
    std::wstring text;
    DwgPoint3 textNormal{0, 0, 1};
    std::uint64_t textStyle = 0;
    DwgPoint3 textLocation, textDirection{1, 0, 0};
    double textRotation = 0, textWidth = 0, textBoxHeight = 0, lineSpacing = 1;
    int lineSpacingStyle = 1;
    std::uint32_t textColor = kColorByBlock;
    int attachment = 1, flowDirection = 1;
    std::uint32_t backgroundColor = kColorByBlock;
    double backgroundScale = 1.5;
    std::int32_t backgroundTransparency = 0;
    bool backgroundOn = false, backgroundMask = false;
    int columnType = 0;
    bool autoHeight = false;
    double columnWidth = 0, columnGutter = 0;
    bool columnFlowReversed = false;
    std::vector<double> columnSizes;
    bool wordBreak = false;
    bool hasBlock = false;
    std::uint64_t block = 0;
    DwgPoint3 blockNormal{0, 0, 1}, blockLocation, blockScale{1, 1, 1};
    double blockRotation = 0;
    std::uint32_t blockColor = kColorByBlock;
    std::array<double, 16> blockMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    DwgPoint3 planeOrigin, planeX{1, 0, 0}, planeY{0, 1, 0};
    bool normalReversed = false;
    int topAttachment = 9, bottomAttachment = 9;  // AC1024 on
};

struct MleaderArrowhead {
    bool isDefault = false;
    std::uint64_t arrow = 0;
};

struct MleaderBlockLabel {
    std::uint64_t attributeDefinition = 0;
    std::wstring text;
    int uiIndex = 0;
    double width = 0;
};

struct MleaderFields {
    int version = 2;  // AC1024 on
    MleaderContext context;
    std::uint64_t style = 0;
    std::int32_t overrides = 0;
    int leaderType = 1;
    std::uint32_t leaderColor = kColorByBlock;
    std::uint64_t leaderLinetype = 0;
    std::int32_t leaderWeight = -2;
    bool landing = true, dogleg = true;
    double doglegLength = 0;
    std::uint64_t arrow = 0;
    double arrowSize = 0;
    int contentType = 2;
    std::uint64_t textStyle = 0;
    int textLeftAttachment = 1, textRightAttachment = 1, textAngleType = 1, textAlignment = 0;
    std::uint32_t textColor = kColorByBlock;
    bool textFrame = false;
    std::uint64_t block = 0;
    std::uint32_t blockColor = kColorByBlock;
    DwgPoint3 blockScale{1, 1, 1};
    double blockRotation = 0;
    int blockConnection = 0;
    bool annotative = false;
    std::vector<MleaderArrowhead> arrowheads;  // before AC1024
    std::vector<MleaderBlockLabel> labels;
    bool textDirectionNegative = false;
    int ipeAlign = 0, justification = 0;
    double scale = 1;
    int attachmentDirection = 0, topAttachment = 9, bottomAttachment = 9;  // AC1024 on
    bool extendToText = false;                                             // AC1027 on
};

// The groups after the AcDbMLeader marker, in the order DXF files of the version have them.
void WriteMleaderGroups(const MleaderFields& f, DwgVersion version, DxfGroupWriter& w);
// The inverse: fields the groups lack keep their defaults.
MleaderFields ParseMleaderGroups(const GroupView& groups);

}  // namespace dwgio
