#pragma once
// The rows of one conversion mode, in the order they were added and keyed by source path, and
// the adapter that shows them in the page's list view: file name, size and pages (PDF lists),
// the state with its progress bar, and the row's control, reveal and remove buttons.

#include <memory>
#include <string>

#include "convert/cnv_check.h"
#include "convert/cnv_row.h"
#include "ui/controls/mc_adapter_ex.h"

namespace SOUI {
class EventArgs;
}

class CCnvLst : public SOUI::SMcAdapterBaseEx {
public:
    // Replaces a row of the same path in place, else appends; tells the views.
    void Add(std::shared_ptr<CCnvModel> row);
    void Remove(const std::wstring& path);
    void Clear();
    const CnvRows& Rows() const { return rows_; }
    CCnvModel* Row(int position) const;

    int getCount() override { return static_cast<int>(rows_.Size()); }
    void getView(int position, SOUI::SWindow* item, pugi::xml_node xml_template) override;
    // "col1", "col2", ... for the header's columns.
    std::wstring GetColumnName(int column) const override;
    void MoveSelTo(int) override {}
    bool MoveRows(int, const std::vector<int>&) override { return false; }

private:
    bool OnRowButton(SOUI::EventArgs& args);
    bool OnPageEdited(SOUI::EventArgs& args);

    CnvRows rows_;
};

// Shows a row's state in its state cell: bar, percentage, done or failed mark, control button.
void ShowRowState(SOUI::SWindow* panel, const CCnvModel& row);
