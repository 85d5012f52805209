/*
 * Lists the layers of a drawing and lets a button in the row switch one on or off. The constructor
 * takes the layer ids, and ReadLayer opens a record afresh whenever a row is filled, so rows show
 * the drawing's present state. A click goes through OnVisibleClicked to ToggleLayer, which changes
 * the record, redraws the view and notifies the list.
 */
#include "mainwindow/dialogs/layer_rows.h"

#include "commands/console/cad_console.h"
#include "foundation/format.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/rx/od_error.h"
#include "platform/soui/event.h"
#include "platform/soui/header_ctrl.h"
#include "platform/soui/item_panel.h"
#include "platform/soui/mc_list_view.h"
#include "platform/soui/window.h"
#include "ui/helpers/text_helpers.h"

namespace SOUI {

namespace {

// The colour a layer is drawn in: a palette index through the palette, a true colour as it is.
std::uint32_t LayerColour(const OdCmColor& colour) {
    return colour.isByACI() ? OdCmEntityColor::lookUpRGB(colour.colorIndex()) : colour.rgb();
}

// Six digits with leading zeros: 0x0000FF becomes #0000FF.
std::wstring ColourText(std::uint32_t rgb) { return FormatWString(L"#%06X", static_cast<unsigned>(rgb)); }

// Climbs from a control to the row panel that holds it; null when no ancestor is one.
SItemPanel* PanelOf(SWindow* window) {
    for (; window; window = window->GetParent()) {
        if (auto* panel = dynamic_cast<SItemPanel*>(window)) return panel;
    }
    return nullptr;
}

// The name fitted into its column (the header's width less the cell's padding), shortened in the
// middle: long names of layers often differ only at their ends.
std::wstring FittedName(const std::wstring& name, SWindow* item, SWindow* cell, SWindow* text) {
    auto* list = dynamic_cast<SMCListView*>(item->GetParent());
    SHeaderCtrl* header = list ? list->GetHeaderCtrl() : nullptr;
    // The name is in column 2, so the header needs at least three items; otherwise the name stays
    // whole.
    if (!header || header->GetItemCount() < 3 || !cell) return name;
    const CRect padding = cell->GetClientRect();
    const CRect content = cell->GetContentRect();
    // A cell without a size yet cannot tell its padding, so 32 scaled units stand in: at 150
    // percent that is 48, and a column of 200 leaves 152 for the name.
    const LONG sides = padding.Width() > 0 ? padding.Width() - content.Width() : 32 * item->GetScale() / 100;
    const LONG width = header->GetItem(2).cx - sides;
    return width > 0 ? ElideTextMiddle(name, text, CRect(0, 0, width, 1)) : name;
}

}  // namespace

CAdtrLayers::CAdtrLayers(std::shared_ptr<CCadConsole> console) : console_(std::move(console)) {
    // Without a console, its data or a database the list stays empty.
    if (console_ && console_->GetCadData() && !console_->GetCadData()->GetDatabase().isNull()) {
        layers_ = console_->GetCadData()->GetLayers();
    }
}

CAdtrLayers::LayerState CAdtrLayers::ReadLayer(int row) const {
    LayerState state;
    // A row outside the list gives the default state, with `readable` false.
    if (row < 0 || row >= static_cast<int>(layers_.size())) return state;
    try {
        OdDbLayerTableRecordPtr layer = layers_[static_cast<std::size_t>(row)].safeOpenObject();
        state.readable = true;
        state.name = layer->getName().c_str();
        state.off = layer->isOff();
        state.colour = LayerColour(layer->color());
    } catch (const OdError&) {
        // a record erased or replaced since the list was made: the row stays empty
    }
    return state;
}

bool CAdtrLayers::ToggleLayer(int row) {
    if (row < 0 || row >= static_cast<int>(layers_.size())) return false;
    try {
        // The record is held only inside the try block, so it is released before the redraw below.
        OdDbLayerTableRecordPtr layer = layers_[static_cast<std::size_t>(row)].safeOpenObject(OdDb::kForWrite);
        layer->setIsOff(!layer->isOff());
    } catch (const OdError&) {
        return false;
    }
    if (console_) console_->Redraw();
    // Makes the list fill its rows again, which reads the new state back from the record.
    notifyDataSetChanged();
    return true;
}

std::wstring CAdtrLayers::GetColumnName(int column) const { return FormatWString(L"col%d", column); }

void CAdtrLayers::getView(int position, SWindow* item, pugi::xml_node xml_template) {
    if (item->GetChildrenCount() == 0) item->InitFromXml(xml_template);
    SWindow* visible = item->FindChildByName(L"wnd_visible");
    SWindow* colour = item->FindChildByName(L"wnd_color");
    SWindow* name = item->FindChildByName(L"wnd_name");
    const LayerState layer = ReadLayer(position);
    if (name) {
        // The cell is looked up by the name GetColumnName gives column 2, the same column whose
        // header width is used.
        name->SetWindowText(FittedName(layer.name, item, item->FindChildByName(L"col2"), name));
        name->SetToolTipText(layer.name);
    }
    if (colour) {
        colour->SetVisible(layer.readable, false);
        colour->SetAttribute(L"colorBkgnd", ColourText(layer.colour));
        colour->Invalidate();
    }
    if (visible) {
        visible->SetAttribute(L"skin", layer.off ? L"lms_btn_layer_hide" : L"lms_btn_layer_show");
        // The tip names what a click will do, while the skin shows the present state.
        visible->SetToolTipText(layer.off ? L"显示图层" : L"隐藏图层");
        visible->EnableWindow(layer.readable, false);
        // A recycled panel keeps its subscription; a new one subscribes once.
        if (subscribed_.insert(visible).second) {
            visible->GetEventSet().Subscribe(EVT_CMD, this, &CAdtrLayers::OnVisibleClicked);
        }
    }
}

bool CAdtrLayers::OnVisibleClicked(EventArgs& args) {
    SItemPanel* panel = PanelOf(args.Sender());
    // The index is read from the panel at the time of the click, so a reused panel switches the
    // layer it shows now.
    if (panel) ToggleLayer(panel->GetItemIndex());
    return true;
}

}  // namespace SOUI
