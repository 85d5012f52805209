#include "platform/drawingsdk/gs/gi_context_db.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <span>

#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/db/db_entity.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/gs/gs_workers.h"
#include "platform/drawingsdk/rx/rx_class.h"
#include "platform/drawingsdk/rx/rx_processors.h"

ODRX_CONS_DEFINE_MEMBERS(OdGiContextForDbDatabase, OdRxObject, OdGiContextForDbDatabase, L"", L"")

namespace {

// A block table record as something a view shows: its entities, in order.
constexpr std::size_t kParallelEntities = 20000;
// the share of a slice drawn before its list makes room for the whole slice
constexpr std::size_t kSampleShare = 16;
constexpr std::size_t kSampledRun = 4096;

void drawRange(std::span<const OdDbObjectId> ids, std::size_t from, std::size_t to, OdGiWorldDraw& wd,
               OdGsDbDrawContext& ctx) {
    for (std::size_t i = from; i < to; ++i) {
        OdSmartPtr<OdDbEntity> entity = OdDbEntity::cast(ids[i].openObject().get());
        if (!entity) continue;
        try {
            odgsDrawEntity(*entity, wd, ctx);
        } catch (const OdError&) {
            // an entity that cannot be drawn is left out; the rest of the block still shows
            wd.displayList().endEntity();
        }
    }
}

// Draws a run of entities into a list that makes room for all of them once the first of them
// have shown what they take: growing by doubling costs fresh memory again at every step.
void drawSlice(std::span<const OdDbObjectId> ids, std::size_t from, std::size_t to, OdGiWorldDraw& wd,
               OdGsDbDrawContext& ctx) {
    wd.displayList().reserve(to - from);
    const std::size_t sample = to - from >= kSampledRun ? from + (to - from) / kSampleShare : to;
    drawRange(ids, from, sample, wd, ctx);
    wd.displayList().reserveScaled(double(to - from) / double(std::max<std::size_t>(sample - from, 1)));
    drawRange(ids, sample, to, wd, ctx);
}

// The entities of a block in the order they are drawn when its draw order table changes it
// (empty when there is none): by the handle the table gives each in place of its own, so that
// what was brought to the front (a wipeout, a filled area) covers what it should.
std::vector<OdDbObjectId> reorderedEntities(const OdDbBlockTableRecord& record) {
    const OdDbBlockTableRecord::EntityIds& ids = record.entityIds();
    OdSmartPtr<OdDbDictionary> dictionary = OdDbDictionary::cast(record.extensionDictionary().openObject().get());
    OdDbObjectPtr table = dictionary ? dictionary->getAt(L"ACAD_SORTENTS").openObject() : OdDbObjectPtr();
    if (!table) return {};
    std::unordered_map<std::uint64_t, std::uint64_t> sortHandles;
    OdDbHandle entity, sort;
    bool haveEntity = false;
    for (const auto& g : table->keptGroups()) {
        if (g.code == 331)
            haveEntity = OdDbHandle::parse(g.text, entity);
        else if (g.code == 5 && haveEntity && OdDbHandle::parse(g.text, sort))
            sortHandles[entity.value()] = sort.value();
    }
    if (sortHandles.empty()) return {};
    std::vector<std::pair<std::uint64_t, OdDbObjectId>> keyed;
    keyed.reserve(ids.size());
    for (const OdDbObjectId& id : ids) {
        const std::uint64_t own = id.getHandle().value();
        const auto it = sortHandles.find(own);
        keyed.emplace_back(it == sortHandles.end() ? own : it->second, id);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<OdDbObjectId> ordered;
    ordered.reserve(keyed.size());
    for (const auto& [key, id] : keyed) ordered.push_back(id);
    return ordered;
}

class BlockDrawable : public OdGiDrawable {
public:
    BlockDrawable(std::weak_ptr<OdGsDbDrawContext> ctx, OdDbObjectId block) : ctx_(std::move(ctx)), block_(block) {}
    bool worldDraw(OdGiWorldDraw* wd) const override {
        auto ctx = ctx_.lock();
        if (!ctx) return false;
        OdSmartPtr<OdDbBlockTableRecord> record = OdDbBlockTableRecord::cast(block_.openObject().get());
        if (!record) return false;
        const std::vector<OdDbObjectId> reordered = reorderedEntities(*record);
        const std::span<const OdDbObjectId> ids =
            reordered.empty() ? std::span<const OdDbObjectId>(record->entityIds()) : reordered;
        const unsigned threads = std::min(8u, odrxUsableProcessors());
        if (ids.size() < kParallelEntities || threads < 2) {
            drawSlice(ids, 0, ids.size(), *wd, *ctx);
            return true;
        }
        // large spaces are drawn in slices on several threads and joined in order; the database
        // is only read, and the shared tables lock themselves
        std::vector<std::shared_ptr<OdGsDisplayList>> parts(threads);
        odgsRunParts(threads, threads, [&](std::size_t t) {
            parts[t] = std::make_shared<OdGsDisplayList>();
            OdGiWorldDraw part(*parts[t], wd->model(), wd->depth());
            part.setDeviation(wd->deviation());
            part.setProjection(wd->projection());
            drawSlice(ids, ids.size() * t / threads, ids.size() * (t + 1) / threads, part, *ctx);
            parts[t]->finish();
        });
        for (auto& part : parts) wd->displayList().addPart(std::move(part));
        return true;
    }
    std::uint64_t drawableId() const override { return block_.getHandle(); }
    // A block draws what its database holds, so any change to the database may change it.
    std::optional<std::uint64_t> changeStamp() const override {
        auto ctx = ctx_.lock();
        if (!ctx || !ctx->database()) return std::nullopt;
        return ctx->database()->changeStamp();
    }

private:
    std::weak_ptr<OdGsDbDrawContext> ctx_;
    OdDbObjectId block_;
};

// What each thread has learnt of a context's tables: the index of a layer or linetype never
// changes once given, so the threads drawing slices ask the shared tables (behind their lock)
// only for ids they have not met yet.
std::atomic<std::uint64_t> g_contextSerial{0};
struct KnownIndexes {
    std::uint64_t context = 0;
    std::unordered_map<OdDbObjectId, std::uint32_t> layers, linetypes;
};
thread_local KnownIndexes t_known;

KnownIndexes& knownIndexes(std::uint64_t context) {
    if (t_known.context != context) {
        t_known.layers.clear();
        t_known.linetypes.clear();
        t_known.context = context;
    }
    return t_known;
}

OdGsColor toGsColor(const OdCmEntityColor& c) {
    switch (c.colorMethod()) {
        case OdCmEntityColor::kByLayer: return {OdGsColor::Kind::kByLayer, 256};
        case OdCmEntityColor::kByBlock: return {OdGsColor::Kind::kByBlock, 0};
        case OdCmEntityColor::kByColor: return OdGsColor::rgb(c.rgb());
        case OdCmEntityColor::kForeground: return OdGsColor::index(7);
        default: {
            const int index = c.colorIndex();
            if (index == 0) return {OdGsColor::Kind::kByBlock, 0};
            if (index <= 0 || index >= 256) return {OdGsColor::Kind::kByLayer, 256};
            return OdGsColor::index(unsigned(index));
        }
    }
}

}  // namespace

OdGsDbDrawContext::OdGsDbDrawContext(OdDbDatabase* database)
    : database_(database), serial_(++g_contextSerial), style_(std::make_shared<OdGsPaintStyle>()) {
    style_->linetypes.push_back({});  // continuous
    if (database_) {
        byLayer_ = database_->getLinetypeByLayerId();
        byBlock_ = database_->getLinetypeByBlockId();
        continuous_ = database_->getLinetypeContinuousId();
        const double ltscale = database_->getLTSCALE();
        style_->linetypeScale = std::isfinite(ltscale) && ltscale > 0 ? ltscale : 1.0;
        style_->layerZero = layerIndex(database_->getLayerZeroId());
    }
}

void OdGsDbDrawContext::refreshLayers() {
    std::lock_guard lock(mutex_);
    for (const auto& [id, index] : layers_) {
        OdGsLayerState& state = style_->layers[index];
        OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::cast(id.openObject().get());
        if (!layer) continue;
        const OdGsColor color = toGsColor(layer->color());
        state.color = color.kind == OdGsColor::Kind::kTrueColor || color.kind == OdGsColor::Kind::kIndex
                          ? color
                          : OdGsColor::index(7);
        state.on = !layer->isOff();
        state.frozen = layer->isFrozen();
        state.lineweight = layer->lineWeight();
        state.linetype = linetypeIndex(layer->linetypeObjectId());
        if (state.linetype == kGsLinetypeByLayer || state.linetype == kGsLinetypeByBlock) state.linetype = 0;
        state.alpha =
            layer->transparency().method() == OdCmTransparency::kByAlpha ? layer->transparency().alpha() : 255;
    }
}

std::uint32_t OdGsDbDrawContext::layerIndex(const OdDbObjectId& layer) {
    KnownIndexes& known = knownIndexes(serial_);
    if (auto it = known.layers.find(layer); it != known.layers.end()) return it->second;
    std::lock_guard lock(mutex_);
    auto it = layers_.find(layer);
    if (it == layers_.end()) {
        it = layers_.emplace(layer, std::uint32_t(style_->layers.size())).first;
        style_->layers.emplace_back();
        refreshLayers();
    }
    known.layers.emplace(layer, it->second);
    return it->second;
}

std::uint32_t OdGsDbDrawContext::linetypeIndex(const OdDbObjectId& linetype) {
    if (linetype.isNull() || linetype == byLayer_) return kGsLinetypeByLayer;
    if (linetype == byBlock_) return kGsLinetypeByBlock;
    if (linetype == continuous_) return kGsLinetypeContinuous;
    KnownIndexes& known = knownIndexes(serial_);
    if (auto it = known.linetypes.find(linetype); it != known.linetypes.end()) return it->second;
    std::lock_guard lock(mutex_);
    if (auto it = linetypes_.find(linetype); it != linetypes_.end()) {
        known.linetypes.emplace(linetype, it->second);
        return it->second;
    }
    OdGsLinetype lt;
    if (OdSmartPtr<OdDbLinetypeTableRecord> record = OdDbLinetypeTableRecord::cast(linetype.openObject().get())) {
        for (const auto& dash : record->dashes()) {
            if (!std::isfinite(dash.length)) continue;
            lt.dashes.push_back(dash.length);
            lt.patternLength += std::abs(dash.length);
        }
    }
    std::uint32_t index = kGsLinetypeContinuous;
    if (lt.patternLength > 0) {
        index = std::uint32_t(style_->linetypes.size());
        style_->linetypes.push_back(std::move(lt));
    }
    linetypes_.emplace(linetype, index);
    known.linetypes.emplace(linetype, index);
    return index;
}

OdGsTraits OdGsDbDrawContext::traitsOf(const OdDbEntity& entity) {
    OdGsTraits t;
    t.color = toGsColor(entity.color());
    t.layer = layerIndex(entity.layerId());
    t.lineweight = entity.lineWeight();
    t.linetype = linetypeIndex(entity.linetypeId());
    const double scale = entity.linetypeScale();
    t.linetypeScale = std::isfinite(scale) && scale > 0 ? scale : 1.0;
    const OdCmTransparency& tr = entity.transparency();
    t.alpha = tr.method() == OdCmTransparency::kByLayer   ? -1
              : tr.method() == OdCmTransparency::kByBlock ? -2
                                                          : tr.alpha();
    return t;
}

OdGiDrawable* OdGsDbDrawContext::blockDrawable(const OdDbObjectId& block) {
    std::lock_guard lock(mutex_);
    auto& slot = blocks_[block];
    if (!slot) slot = OdRxObjectImpl<BlockDrawable>::createObject(weak_from_this(), block);
    return slot.get();
}

void OdGsDbDrawContext::findTextLinks() {
    OdSmartPtr<OdDbBlockTable> blocks;
    if (database_) blocks = OdDbBlockTable::cast(database_->getBlockTableId().openObject().get());
    if (!blocks) return;
    // over every block: a column or a frame may come before the text that names it
    for (const OdDbObjectId& block : blocks->recordIds()) {
        OdSmartPtr<OdDbBlockTableRecord> record = OdDbBlockTableRecord::cast(block.openObject().get());
        if (!record) continue;
        for (const OdDbObjectId& id : record->entityIds()) {
            OdSmartPtr<OdDbMText> mtext = OdDbMText::cast(id.openObject().get());
            if (!mtext) continue;
            const std::vector<OdDbHandle> linked = mtext->linkedColumns();
            if (!linked.empty()) {
                const OdDbMTextColumns columns = mtext->columns();
                for (const OdDbHandle& h : linked) linkedColumns_.emplace(h.value(), columns);
            }
            for (const OdDbHandle& h : mtext->frameEntities()) textFrames_.insert(h.value());
        }
    }
}

const OdDbMTextColumns* OdGsDbDrawContext::columnsLinking(const OdDbHandle& text) {
    std::call_once(textLinksFound_, [this] { findTextLinks(); });
    const auto it = linkedColumns_.find(text.value());
    return it == linkedColumns_.end() ? nullptr : &it->second;
}

bool OdGsDbDrawContext::isTextFrame(const OdDbHandle& entity) {
    std::call_once(textLinksFound_, [this] { findTextLinks(); });
    return !textFrames_.empty() && textFrames_.contains(entity.value());
}

std::string OdGsDbDrawContext::findFile(const std::string& name, int hint) {
    if (!database_ || !database_->appServices()) return {};
    try {
        return database_->appServices()
            ->findFile(OdString::fromUtf8(name), database_, static_cast<FindFileHint>(hint))
            .toUtf8();
    } catch (const OdError&) {
        return {};
    }
}

const OdGsDbDrawContext::TextStyle& OdGsDbDrawContext::textStyle(const OdDbObjectId& id) {
    std::lock_guard lock(mutex_);
    if (auto it = textStyles_.find(id); it != textStyles_.end()) return it->second;
    TextStyle style;
    OdFontFileFinder finder = [this](const std::string& name, OdFontFileHint hint) {
        return findFile(name, int(hint));
    };
    OdDbObjectId styleId = id;
    if (styleId.isNull() && database_) {
        // DXF files leave out the style of texts in the standard one.
        if (OdSmartPtr<OdDbSymbolTable> styles =
                OdDbSymbolTable::cast(database_->getTextStyleTableId().openObject().get()))
            styleId = styles->getAt(OdString("Standard"));
    }
    if (OdSmartPtr<OdDbTextStyleTableRecord> record = OdDbTextStyleTableRecord::cast(styleId.openObject().get())) {
        const std::string family = record->fontFamily().toUtf8();
        if (!family.empty()) style.fonts.primary = OdFontCache::instance().family(family);
        if (!style.fonts.primary)
            style.fonts = OdFontCache::instance().fontSet(record->fileName().toUtf8(),
                                                          record->bigFontFileName().toUtf8(), finder);
        else if (!record->bigFontFileName().isEmpty()) {
            style.fonts.bigFont = OdFontCache::instance().font(record->bigFontFileName().toUtf8(),
                                                               OdFontFileHint::kCompiledShapeFile, finder);
            style.fonts.bigFontCells = true;
        }
        if (record->xScale() > 0 && std::isfinite(record->xScale())) style.widthFactor = record->xScale();
        if (std::isfinite(record->obliquingAngle())) style.oblique = record->obliquingAngle();
        if (std::isfinite(record->textSize())) style.fixedHeight = record->textSize();
    } else {
        style.fonts = OdFontCache::instance().fontSet("txt.shx", "", finder);
    }
    return textStyles_.emplace(id, std::move(style)).first->second;
}

OdFontSet OdGsDbDrawContext::inlineFonts(const std::string& name, bool family, bool bold, bool italic) {
    OdFontSet set;
    if (family) {
        set.primary = OdFontCache::instance().family(name, bold, italic);
    } else {
        OdFontFileFinder finder = [this](const std::string& n, OdFontFileHint hint) { return findFile(n, int(hint)); };
        // "file,bigfile": a shape font with its big font
        const auto comma = name.find(',');
        set = OdFontCache::instance().fontSet(name.substr(0, comma),
                                              comma == std::string::npos ? std::string() : name.substr(comma + 1), finder);
    }
    return set;
}

void OdGiContextForDbDatabase::setDatabase(OdDbDatabase* database, bool enableGsModel) {
    database_ = database;
    gsModel_ = enableGsModel;
    context_.reset();
}

void OdGiContextForDbDatabase::setPlotGeneration(bool plot) {
    plot_ = plot;
    if (context_) context_->setPlotGeneration(plot);
}

std::shared_ptr<OdGsDbDrawContext> OdGiContextForDbDatabase::drawContext() {
    if (!database_) return nullptr;
    if (!context_) {
        context_ = std::make_shared<OdGsDbDrawContext>(database_.get());
        context_->setPlotGeneration(plot_);
    }
    return context_;
}
