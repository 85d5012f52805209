#pragma once
// Drawing of the entity kinds that have files of their own, and the helpers they share with
// the drawing of the plain kinds.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/drawingsdk/ge/ge_extents.h"
#include "platform/drawingsdk/ge/ge_point.h"
#include "platform/drawingsdk/gs/gi_context_db.h"

class OdDbDimension;
class OdDbEntity;
class OdDbFcf;
class OdDbMLeader;
class OdDbMline;
class OdDbMText;
class OdDbText;

// The plane of an entity with the given extrusion, seen from above: object coordinates to
// world x and y (z dropped, as a plan view shows it).
OdAffine2d odgsOcsToWorld(const OdGeVector3d& normal, double elevation = 0.0);

// A closed filled arrowhead: its tip at the point, its body back along the direction. The
// corners are the tip and the two ends of its base; false when size or direction give none.
bool odgsArrowHeadCorners(const OdGePoint2d& tip, const OdGeVector2d& back, double size,
                          std::array<OdGePoint2d, 3>& corners);
void odgsDrawArrowHead(OdGsDisplayList& list, const OdGePoint2d& tip, const OdGeVector2d& back, double size);

// A text with multi-line text codes, laid out in a text style (attachment 1..9 at the location).
struct OdGsMTextRequest {
    std::wstring contents;
    OdDbObjectId style;
    double height = 0.0;  // 0: the style's
    double rotation = 0.0;
    double width = 0.0;  // 0: no wrapping
    int attachment = 5;
    OdGePoint2d location;
};
OdTextLayout odgsLayoutMText(const OdGsMTextRequest& request, OdGsDbDrawContext& ctx);

// A single-line text showing the given string in its place and style, in its object plane.
OdSingleLineText odgsSingleLineText(const OdDbText& text, const std::wstring& string, OdGsDbDrawContext& ctx);
// The box the characters of a single- or multi-line text fill as it is drawn, in world
// coordinates; false when it shows nothing.
bool odgsTextExtents(const OdDbText& text, OdGsDbDrawContext& ctx, OdGeExtents3d& extents);
bool odgsTextExtents(const OdDbMText& mtext, OdGsDbDrawContext& ctx, OdGeExtents3d& extents);

// The traits with a dimension style's colour for one of its parts (0: by block, 256: by layer).
OdGsTraits odgsTraitsInDimColor(OdGsTraits traits, int color);

// A dimension drawn from its own points and its dimension style, for dimensions whose block
// is missing; only its text when the block holds the lines but no text.
void odgsDrawDimensionFromData(const OdDbDimension& dim, OdGiWorldDraw& wd, OdGsDbDrawContext& ctx,
                               bool textOnly = false);

// The graphics stream an entity keeps (a proxy's, or one saved with the entity); false when
// it has none.
bool odgsProxyGraphicsOf(const OdDbEntity& entity, std::vector<std::uint8_t>& out);
// Draws a graphics stream with the entity's traits as the starting traits.
void odgsDrawProxyGraphics(const std::vector<std::uint8_t>& data, OdGiWorldDraw& wd, OdGsDbDrawContext& ctx,
                           const OdGsTraits& traits);

// A multileader from its decoded data: leader lines with arrowheads and doglegs, then its
// text or block; false when the data holds nothing to draw.
bool odgsDrawMLeader(const OdDbMLeader& leader, OdGiWorldDraw& wd, OdGsDbDrawContext& ctx);

// A feature control frame: its rows of boxed cells, with the tolerance symbols drawn.
void odgsDrawFcf(const OdDbFcf& fcf, OdGiWorldDraw& wd, OdGsDbDrawContext& ctx);

// A multiline with its style's elements, fill, miters and caps.
void odgsDrawMline(const OdDbMline& mline, OdGsDisplayList& list, OdGsDbDrawContext& ctx);
