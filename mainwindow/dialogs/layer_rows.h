#pragma once
// CAdtrLayers: the rows of the layer dialog, one per record of the drawing's layer table in
// the table's order: a visibility button, the layer's colour and its name. A click on the
// button switches the layer on or off in the drawing at once and redraws the view. The rows
// cannot be selected or moved.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/drawingsdk/db/db_object_id.h"
#include "platform/soui/event.h"
#include "ui/controls/mc_adapter_ex.h"

class CCadConsole;

namespace SOUI {

class CAdtrLayers : public SMcAdapterBaseEx {
public:
    // The layer ids are read once, here.
    explicit CAdtrLayers(std::shared_ptr<CCadConsole> console);

    struct LayerState {
        bool readable = false;
        std::wstring name;
        bool off = false;
        std::uint32_t colour = 0;  // 0xRRGGBB of the layer's colour
    };
    // What the row shows; a record that cannot be opened gives `readable` false.
    LayerState ReadLayer(int row) const;
    // Switches the row's layer on or off and redraws the view; false when the record cannot be
    // opened for writing (nothing changes then).
    bool ToggleLayer(int row);

    int getCount() override { return static_cast<int>(layers_.size()); }
    void getView(int position, SWindow* item, pugi::xml_node xml_template) override;
    std::wstring GetColumnName(int column) const override;

    // Pressing, dragging or toggling rows selects and moves nothing.
    void SelToggle(int) override {}
    void SelExtendTo(int) override {}
    void SelSingle(int) override {}
    void SelBegin(int) override {}
    void SelDragTo(int) override {}
    void SelEnd() override {}
    void MoveSelTo(int) override {}
    bool MoveRows(int, const std::vector<int>&) override { return false; }

private:
    bool OnVisibleClicked(EventArgs& args);

    std::shared_ptr<CCadConsole> console_;
    std::vector<OdDbObjectId> layers_;
    // The row buttons already subscribed: the list reuses its row panels for other rows, and
    // lives no longer than this adapter's dialog.
    std::unordered_set<SWindow*> subscribed_;
};

}  // namespace SOUI
