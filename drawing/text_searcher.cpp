#include "drawing/text_searcher.h"

#include "drawing/active_space.h"
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_dimension.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/db/db_viewport.h"
#include "platform/drawingsdk/gs/entity_draw.h"

namespace {

// Only A-Z fold: other letters (an upper- and lower-case A with diaeresis, Cyrillic) stay
// different, and Chinese texts compare unchanged.
std::wstring Lowered(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

// Model-space entities whose extents meet the window (lower-left, upper-right) in plan.
std::vector<OdDbObjectId> SelectInWindow(OdDbDatabase* database, const OdGePoint3d& lower, const OdGePoint3d& upper) {
    std::vector<OdDbObjectId> selected;
    OdSmartPtr<OdDbBlockTableRecord> model = OdDbBlockTableRecord::cast(database->getModelSpaceId().openObject().get());
    if (!model) return selected;
    for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step()) {
        OdDbEntityPtr entity = it->entity();
        OdGeExtents3d extents;
        if (!entity || entity->getGeomExtents(extents) != eOk || !extents.isValidExtents()) continue;
        if (extents.maxPoint().x < lower.x || extents.minPoint().x > upper.x || extents.maxPoint().y < lower.y ||
            extents.minPoint().y > upper.y)
            continue;
        selected.push_back(it->objectId());
    }
    return selected;
}

// The model-space window a viewport shows, lower-left and upper-right.
void ViewportWindow(const OdDbViewport& viewport, OdGePoint3d& lower, OdGePoint3d& upper) {
    const OdGePoint2d center = viewport.viewCenter();
    const double halfWidth =
        viewport.height() > 0 ? viewport.width() * (viewport.viewHeight() / viewport.height()) / 2 : 0;
    lower = OdGePoint3d(center.x - halfWidth, center.y - viewport.viewHeight() / 2, 0);
    upper = OdGePoint3d(center.x + halfWidth, center.y + viewport.viewHeight() / 2, 0);
}

}  // namespace

OdGeExtents3d SearchHitExtents(const OdDbEntity& entity, const OdDbViewport* parentViewport,
                               OdGsDbDrawContext* measure) {
    OdGeExtents3d extents;
    bool found = false;
    // Texts are measured as laid out in their styles' fonts: a single-line text keeps no size of
    // its own, and a multi-line text's kept height need not be that of its lines.
    if (measure) {
        if (OdSmartPtr<OdDbText> single = OdDbText::cast(&entity))
            found = odgsTextExtents(*single, *measure, extents);
        else if (OdSmartPtr<OdDbMText> multi = OdDbMText::cast(&entity))
            found = odgsTextExtents(*multi, *measure, extents);
    }
    if (!found && (entity.getGeomExtents(extents) != eOk || !extents.isValidExtents())) return OdGeExtents3d();
    if (!parentViewport) return extents;
    // From model space onto the sheet: the viewport's scale about its view's lower-left corner.
    OdGePoint3d lower, upper;
    ViewportWindow(*parentViewport, lower, upper);
    const double scale =
        parentViewport->viewHeight() > 0 ? parentViewport->height() / parentViewport->viewHeight() : 1.0;
    OdGeExtents3d frame;
    parentViewport->getGeomExtents(frame);
    const OdGePoint3d origin = frame.minPoint();
    const auto onSheet = [&](const OdGePoint3d& p) {
        return OdGePoint3d(origin.x + (p.x - lower.x) * scale, origin.y + (p.y - lower.y) * scale,
                           origin.z + p.z * scale);
    };
    return OdGeExtents3d(onSheet(extents.minPoint()), onSheet(extents.maxPoint()));
}

SearchTextResult::SearchTextResult(std::wstring foundText, const OdDbEntity& entity, const OdDbViewport* parentViewport)
    : text(std::move(foundText)), entityId(entity.objectId()) {
    if (parentViewport) viewportId = parentViewport->objectId();
    const OdGeExtents3d extents = SearchHitExtents(entity, parentViewport, nullptr);
    if (!extents.isValidExtents()) return;
    minPoint = extents.minPoint();
    maxPoint = extents.maxPoint();
}

void CTextSearcher::SearchText(std::vector<SearchTextResult>& results, OdDbDatabasePtr database,
                               const std::wstring& text, bool wholeText, bool matchCase) {
    matchCase_ = matchCase;
    wholeText_ = wholeText;
    searchText_ = matchCase ? text : Lowered(text);
    results.clear();
    openBlocks_.clear();

    OdSmartPtr<OdDbBlockTableRecord> start = GetShownSpaceId(database.get()).safeOpenObject();
    SearchBlock(*start, nullptr, results);
}

void CTextSearcher::SearchBlockId(const OdDbObjectId& block, const OdDbViewport* parentViewport,
                                  std::vector<SearchTextResult>& results) {
    // A dimension without its picture block (one just measured, or saved without it) has
    // nothing to search; it does not end the search of everything else.
    if (!block.isValid() || block.isErased() || openBlocks_.count(block) != 0) return;
    OdSmartPtr<OdDbBlockTableRecord> record = block.safeOpenObject();
    openBlocks_.insert(block);
    try {
        SearchBlock(*record, parentViewport, results);
    } catch (...) {
        openBlocks_.erase(block);
        throw;
    }
    openBlocks_.erase(block);
}

void CTextSearcher::SearchBlock(const OdDbBlockTableRecord& block, const OdDbViewport* parentViewport,
                                std::vector<SearchTextResult>& results) {
    if (searchText_.empty()) return;
    for (OdDbObjectIteratorPtr it = block.newIterator(); !it->done(); it->step())
        if (OdDbEntityPtr entity = it->entity()) SearchEntity(*entity, parentViewport, results);
}

bool CTextSearcher::Matches(const std::wstring& text) const {
    return wholeText_ ? text == searchText_ : text.find(searchText_) != std::wstring::npos;
}

void CTextSearcher::SearchEntity(const OdDbEntity& entity, const OdDbViewport* parentViewport,
                                 std::vector<SearchTextResult>& results) {
    std::wstring text;
    bool isText = true;
    if (OdSmartPtr<OdDbText> single = OdDbText::cast(&entity)) {
        text = single->textString().c_str();
    } else if (OdSmartPtr<OdDbMText> multi = OdDbMText::cast(&entity)) {
        text = multi->text().c_str();
    } else {
        isText = false;
    }
    if (isText) {
        if (!matchCase_) text = Lowered(std::move(text));
        if (Matches(text)) results.emplace_back(std::move(text), entity, parentViewport);
    } else if (OdSmartPtr<OdDbDimension> dimension = OdDbDimension::cast(&entity)) {
        SearchBlockId(dimension->dimBlockId(), parentViewport, results);
    } else if (OdSmartPtr<OdDbBlockReference> reference = OdDbBlockReference::cast(&entity)) {
        SearchBlockId(reference->blockTableRecord(), parentViewport, results);
    } else if (OdSmartPtr<OdDbViewport> viewport = OdDbViewport::cast(&entity)) {
        const OdDbObjectId id = viewport->objectId();
        // Number 1 is a sheet's overall viewport, which shows the sheet itself.
        if ((parentViewport && parentViewport->objectId() == id) || viewport->number() == 1) return;
        SearchThroughViewport(*viewport, results);
    }
}

void CTextSearcher::SearchThroughViewport(const OdDbViewport& viewport, std::vector<SearchTextResult>& results) {
    OdGePoint3d lower, upper;
    ViewportWindow(viewport, lower, upper);
    for (const OdDbObjectId& id : SelectInWindow(viewport.database(), lower, upper)) {
        OdDbEntityPtr entity = id.safeOpenObject();
        SearchEntity(*entity, &viewport, results);
    }
}
