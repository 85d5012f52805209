#pragma once
// A drawing for end-to-end tests of the markup commands: model space seen in view 0 of a
// 1000 × 1000 pixel layout device at 10 pixels a unit, (0, 0) at the bottom left, and a
// scripted user at its console.

#include <initializer_list>
#include <set>
#include <vector>

#include "commands/testing/scripted_user_io.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/ed/ed_command.h"
#include "platform/drawingsdk/gs/gi_context_db.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"
#include "platform/drawingsdk/gs/gs_view.h"

// The entities of a space that views show highlighted, by handle.
struct HighlightRecorder : OdDbGraphicsReactor {
    void highlightChanged(const std::vector<OdDbHandle>& path, bool on) override {
        if (path.size() != 1) return;
        if (on)
            lit.insert(path[0]);
        else
            lit.erase(path[0]);
    }
    OdRxObject* viewOf(const OdDbObjectId&) const override { return nullptr; }
    std::set<OdDbHandle> lit;
};

struct MarkupDrawing {
    using Step = ScriptedUserIO::Step;

    MarkupDrawing() {
        database = services.createDatabase();
        database->addGraphicsReactor(&highlights);  // before the views, which answer for viewports
        giContext = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
        giContext->setDatabase(database.get());
        layout = OdDbGsManager::setupActiveLayoutViews(odgsCreateBitmapDevice(), giContext);
        layout->onSize(OdGsDCRect(0, 1000, 1000, 0));
        view = layout->viewAt(0);
        view->setView(OdGePoint3d(50, 50, 1), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
        user = ScriptedUserIO::create(database.get(), view.get());
    }

    // Runs the command as the console does: running, not idle, the script queued.
    void run(OdEdCommand& command, std::initializer_list<Step> steps) {
        user->SetRunning(true);
        user->SetIdle(false);
        user->script.assign(steps.begin(), steps.end());
        command.execute(user.get());
    }

    OdDbBlockTableRecordPtr modelSpace() const {
        return OdDbBlockTableRecord::cast(database->getModelSpaceId().openObject().get());
    }
    // The entities of model space that are not erased, in order.
    std::vector<OdDbEntityPtr> entities() const {
        std::vector<OdDbEntityPtr> out;
        for (OdDbObjectIteratorPtr it = modelSpace()->newIterator(); !it->done(); it->step())
            out.push_back(it->entity());
        return out;
    }
    // The prompts shown, in order.
    const std::vector<OdString>& shown() const { return user->io.shown; }

    ~MarkupDrawing() { database->removeGraphicsReactor(&highlights); }

    class Services : public OdStaticRxObject<OdDbHostAppServices2> {
    public:
        int getGRIPOBJLIMIT() const override { return gripObjLimit; }
        int gripObjLimit = kDefaultGripObjLimit;
    };
    Services services;
    OdDbDatabasePtr database;
    HighlightRecorder highlights;
    OdGiContextForDbDatabasePtr giContext;
    OdGsLayoutHelperPtr layout;
    OdGsViewPtr view;
    OdSmartPtr<ScriptedUserIO> user;
};
