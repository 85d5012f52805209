/*
 * Turns a dimension into ordinary drawing entities stored in a block. Registration attaches a
 * builder to the dimension class. For each dimension, the builder creates a fresh output object
 * and passes it to the painter, which calls back with colours, lines, arcs, arrowheads and text.
 * Each shape is mapped into block coordinates, and a colour applies to whatever is appended after
 * it.
 */
#include "platform/drawingsdk/gs/dimension_block.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "platform/drawingsdk/db/db_arc.h"
#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_dim_style_values.h"
#include "platform/drawingsdk/db/db_dimension_block.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_solid.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/gs/dimension_painter.h"

namespace {

// The painter's graphics as entities of the block: lines, arcs, solids for arrowheads and the
// text as multi-line text, on layer 0 in the dimension style's colours. The painter works in
// plan-view world coordinates; the block is in the dimension's own coordinate system.
class BlockOutput : public OdGsDimensionOutput {
public:
    // The block must already belong to a database, because text and append dereference the pointer
    // taken here.
    BlockOutput(const OdDbDimension& dimension, OdDbBlockTableRecord& block)
        : block_(block), database_(block.database()), toBlock_(odgsOcsToWorld(dimension.normal()).inverse()) {}

    // A true colour is unpacked from the low 24 bits, red highest: 0xFF8000 becomes 255, 128, 0.
    void setColor(int color) override {
        color_ = OdCmColor();
        if (odDbDimColorIsTrueColor(color)) {
            const unsigned rgb = odDbDimColorRgb(color);
            color_.setRGB(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
        } else {
            color_.setColorIndex(int16_t(std::min(color, 256)));  // anything past the indexes is by layer
        }
    }

    // Each neighbouring pair becomes one line, so four points give three lines, and fewer than two
    // give none.
    void polyline(const std::vector<OdGePoint2d>& points) override {
        for (size_t i = 1; i < points.size(); ++i) {
            OdDbLinePtr line = OdDbLine::createObject();
            line->setStartPoint(at(points[i - 1]));
            line->setEndPoint(at(points[i]));
            append(*line);
        }
    }

    void arc(const OdGsArc& arc) override {
        const OdGeVector2d major = along(arc.major);
        OdDbArcPtr entity = OdDbArc::createObject();
        entity->setCenter(at(arc.center));
        entity->setRadius(major.length());
        // The painter's angles count from the major axis, so its direction in the block is added:
        // for a mapped axis of (0, 2), the radius is 2 and a start of 0 becomes pi/2.
        const double offset = std::atan2(major.y, major.x);
        entity->setStartAngle(arc.start + offset);
        entity->setEndAngle(arc.end + offset);
        append(*entity);
    }

    void arrowHead(const OdGePoint2d& tip, const OdGeVector2d& back, double size) override {
        std::array<OdGePoint2d, 3> corners;
        if (!odgsArrowHeadCorners(tip, back, size, corners)) return;
        OdSmartPtr<OdDbSolid> solid = OdDbSolid::createObject();
        // A solid takes four corners, so the last one is repeated (0, 1, 2, 2) to make a triangle.
        for (int i = 0; i < 4; ++i) solid->setPointAt(i, at(corners[std::min(i, 2)]));
        append(*solid);
    }

    void text(const OdGsMTextRequest& request) override {
        OdDbMTextPtr text = OdDbMText::createObject();
        text->setTextStyle(request.style.isNull() ? database_->getTEXTSTYLE() : request.style);
        text->setContents(OdString(request.contents));
        text->setTextHeight(request.height);
        text->setAttachment(OdDbMText::AttachmentPoint(request.attachment));
        text->setLocation(at(request.location));
        // Rotating a direction vector also copes with a mirrored block axis, which adding a fixed
        // angle would not: with x reversed, 30 degrees becomes 150.
        const OdGeVector2d direction = along(OdGeVector2d(std::cos(request.rotation), std::sin(request.rotation)));
        text->setRotation(std::atan2(direction.y, direction.x));
        append(*text);
    }

private:
    OdGePoint3d at(const OdGePoint2d& p) const {
        const OdTextPoint q = toBlock_.apply({p.x, p.y});
        return {q.x, q.y, 0.0};
    }
    // Directions use only the linear part of the map; adding its translation would distort lengths
    // and angles.
    OdGeVector2d along(const OdGeVector2d& v) const {
        return {toBlock_.a * v.x + toBlock_.c * v.y, toBlock_.b * v.x + toBlock_.d * v.y};
    }

    void append(OdDbEntity& entity) {
        // Defaults go first, since they would overwrite the layer and colour set below.
        entity.setDatabaseDefaults(database_);
        entity.setLayer(database_->getLayerZeroId());
        entity.setColor(color_);
        block_.appendOdDbEntity(&entity);
    }

    OdDbBlockTableRecord& block_;
    OdDbDatabase* database_;
    OdAffine2d toBlock_;
    OdCmColor color_;
};

class DimensionBlockBuilder : public OdDbDimensionBlockPE {
public:
    void buildBlock(const OdDbDimension& dimension, OdDbBlockTableRecord& block) const override {
        BlockOutput output(dimension, block);
        odgsPaintDimension(dimension, output);
    }
};

}  // namespace

void odgsRegisterDimensionBlocks() {
    // Repeated or simultaneous calls attach the extension just once.
    static std::once_flag once;
    std::call_once(once, [] {
        OdDbDimension::desc()->addX(OdDbDimensionBlockPE::desc(),
                                    OdRxObjectImpl<DimensionBlockBuilder>::createObject().get());
    });
}
