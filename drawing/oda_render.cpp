#include "drawing/oda_render.h"

#include "drawing/active_space.h"
#include "drawing/oda_mgr.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"
#include "platform/drawingsdk/rx/rx_variant.h"

COdaRender::~COdaRender() { Release(); }

void COdaRender::ReleaseDevice() {
    device_.release();
    if (dc_) ReleaseDC(window_, dc_);
    dc_ = nullptr;
    window_ = nullptr;
}

void COdaRender::SetupDevice(OdDbDatabasePtr database, const RECT& client, HWND window) {
    OdGsModulePtr module = g_OdaMgr.GetGsModule();
    if (!module)
        throw OdError(eNotInitializedYet,
                      OdString(L"the graphics module is not loaded, so the drawing cannot be shown"));
    OdGsDevicePtr device = module->createDevice();
    ReleaseDevice();
    device_ = device;
    window_ = window;
    dc_ = GetDC(window);
    device_->properties()->putAt(
        L"WindowHDC",
        OdRxVariantValue::createObject(OdVariant(static_cast<int64_t>(reinterpret_cast<std::intptr_t>(dc_)))).get());
    SetColours(*device_);
    context_.setDatabase(database.get(), true);
    context_.enableGsModel(true);
    device_ = OdGsDevicePtr(OdDbGsManager::setupActiveLayoutViews(device_, &context_).get());
    SetViewportBorders(database->tileMode(), device_);
    OnSize(client);
    device_->update();
}

void COdaRender::SetViewportBorders(bool modelSpace, OdGsDevice* device) const {
    if (!device || device->numViews() < 2) return;
    const ODCOLORREF border = odcmAcadPalette(device->getBackgroundColor())[7];
    for (int i = modelSpace ? 0 : 1; i < device->numViews(); ++i) {
        device->viewAt(i)->setViewportBorderVisibility(true);
        device->viewAt(i)->setViewportBorderProperties(border, 1);
    }
}

OdGsModel* COdaRender::GetTrackerModel() {
    if (!trackerModel_ && device_) {
        trackerModel_ = device_->createModel();
        if (trackerModel_) {
            trackerModel_->setRenderType(OdGsModel::kDirect);
            // markers and rubber bands never move the view when it zooms to the drawing
            trackerModel_->setEnableViewExtentsCalculation(false);
        }
    }
    return trackerModel_.get();
}

OdGsViewPtr COdaRender::GetActiveView() const { return OdGsViewPtr(device_->viewAt(0)); }

OdGsViewPtr COdaRender::GetActiveSpaceView() const {
    OdDbDatabase* database = context_.getDatabase();
    OdSmartPtr<OdGsLayoutHelper> layout = OdGsLayoutHelper::cast(device_.get());
    if (database && layout && layout->isPaperSpace() && GetActiveSpaceId(database) == database->getModelSpaceId()) {
        if (OdGsView* view = layout->viewOf(database->activeViewportId())) return OdGsViewPtr(view);
    }
    return GetActiveView();
}

void COdaRender::SetColours(OdGsDevice& device) const {
    device.setBackgroundColor(background_);
    device.setLogicalPalette(odcmAcadPalette(device.getBackgroundColor()), 256);
}

void COdaRender::SetBackgroundColor(ODCOLORREF color) {
    background_ = color;
    if (!device_) return;
    // colour 7, the viewport borders and whatever is drawn in them follow the background at once
    SetColours(*device_);
    if (OdDbDatabase* database = context_.getDatabase()) SetViewportBorders(database->tileMode(), device_.get());
}

void COdaRender::OnSize(const RECT& client) {
    if (device_) device_->onSize(OdGsDCRect(client.left, client.right, client.bottom, client.top));
}

void COdaRender::Update() {
    if (device_) device_->update();
}

void COdaRender::Invalidate() {
    if (!device_) return;
    device_->invalidate();
    device_->update();
}

void COdaRender::ZoomExtents() {
    OdGsViewPtr view = GetActiveView();
    // a view without the extension raises the not-that-kind-of-class error here
    OdAbstractViewPEPtr extension(view.get());
    extension->zoomExtents(view.get(), nullptr, OdGsView::kExtentsMargin);
}

void COdaRender::Release() {
    context_.setDatabase(nullptr);
    trackerModel_.release();
    ReleaseDevice();
}
