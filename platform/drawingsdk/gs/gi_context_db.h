#pragma once
// The bridge from a database to the graphics system: its tables and fonts as drawing needs
// them, and the entry point that draws one entity.

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_mtext_columns.h"
#include "platform/drawingsdk/db/db_object_id.h"
#include "platform/drawingsdk/gs/gi_drawable.h"
#include "platform/drawingsdk/gs/paint_style.h"
#include "platform/drawingsdk/rx/rx_object.h"
#include "platform/drawingsdk/text/font_cache.h"

class OdDbEntity;
class OdDbTextStyleTableRecord;

// What drawing a database needs besides its entities: the layer and linetype tables as the
// painter reads them, the fonts of the text styles, and one drawable per block so that each
// block is tessellated once per model.
class OdGsDbDrawContext : public std::enable_shared_from_this<OdGsDbDrawContext> {
public:
    explicit OdGsDbDrawContext(OdDbDatabase* database);
    OdDbDatabase* database() const { return database_; }

    std::uint32_t layerIndex(const OdDbObjectId& layer);
    std::uint32_t linetypeIndex(const OdDbObjectId& linetype);
    OdGsTraits traitsOf(const OdDbEntity& entity);
    // The drawable of a block table record (space or block definition).
    OdGiDrawable* blockDrawable(const OdDbObjectId& block);

    struct TextStyle {
        OdFontSet fonts;
        double widthFactor = 1.0;
        double oblique = 0.0;
        double fixedHeight = 0.0;
    };
    const TextStyle& textStyle(const OdDbObjectId& style);
    // Fonts named inline by multi-line texts.
    OdFontSet inlineFonts(const std::string& name, bool family, bool bold, bool italic);
    // A file the drawing refers to (fonts, images), through the host's search.
    std::string findFile(const std::string& name, int hint);
    // Older drawings keep each further static column of a text in a text of its own: the
    // columns of the text that the text of this handle is such a column of, or null.
    const OdDbMTextColumns* columnsLinking(const OdDbHandle& text);
    // Whether the entity of this handle is a polyline a text's frame was saved as; the text
    // draws its frame itself, around its lines as laid out here.
    bool isTextFrame(const OdDbHandle& entity);

    // The painter's view of the tables; rebuilt by refreshLayers after layers change.
    std::shared_ptr<OdGsPaintStyle> paintStyle() const { return style_; }
    void refreshLayers();
    void setPlotGeneration(bool plot) { style_->showLineweights = plot; }

private:
    OdDbDatabase* database_;
    // tells this context's entries apart in the threads' own copies of the table indexes
    const std::uint64_t serial_;
    std::recursive_mutex mutex_;
    std::shared_ptr<OdGsPaintStyle> style_;
    std::unordered_map<OdDbObjectId, std::uint32_t> layers_;
    std::unordered_map<OdDbObjectId, std::uint32_t> linetypes_;
    std::unordered_map<OdDbObjectId, OdGiDrawablePtr> blocks_;
    std::unordered_map<OdDbObjectId, TextStyle> textStyles_;
    OdDbObjectId byLayer_, byBlock_, continuous_;
    // What texts say of other entities (their further columns, their frames), found once.
    void findTextLinks();
    std::once_flag textLinksFound_;
    std::unordered_map<std::uint64_t, OdDbMTextColumns> linkedColumns_;
    std::unordered_set<std::uint64_t> textFrames_;
};

// The drawing context of a database for the graphics system.
class OdGiContextForDbDatabase : public OdRxObject {
    ODRX_DECLARE_MEMBERS(OdGiContextForDbDatabase);
    OdGiContextForDbDatabase() = default;
    // The database whose entities are drawn; null detaches it.
    void setDatabase(OdDbDatabase* database, bool enableGsModel = true);
    OdDbDatabase* getDatabase() const { return database_.get(); }
    void enableGsModel(bool enable) { gsModel_ = enable; }
    bool useGsModel() const { return gsModel_; }
    // Plotting shows lineweights as printed.
    void setPlotGeneration(bool plot);
    bool isPlotGeneration() const { return plot_; }
    // How a device wants hatches (1: solid fills as filled polygons); kept for the devices that
    // ask, the common painter draws solid fills as filled polygons in any mode.
    void setHatchAsPolygon(int mode) { hatchAsPolygon_ = mode; }
    int hatchAsPolygon() const { return hatchAsPolygon_; }
    std::shared_ptr<OdGsDbDrawContext> drawContext();

private:
    OdDbDatabasePtr database_;
    bool gsModel_ = true;
    bool plot_ = false;
    int hatchAsPolygon_ = 0;
    std::shared_ptr<OdGsDbDrawContext> context_;
};
using OdGiContextForDbDatabasePtr = OdSmartPtr<OdGiContextForDbDatabase>;

// Draws one entity of the database into a display list (used by the block drawables).
void odgsDrawEntity(const OdDbEntity& entity, OdGiWorldDraw& wd, OdGsDbDrawContext& ctx);
