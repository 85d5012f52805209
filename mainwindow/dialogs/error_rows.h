#pragma once
// CAdtrError: the rows of the result summary: each failure reason as a heading row followed by
// the paths that failed for it. A heading shows a small label and a muted text; a path row can
// be selected and copied. Long texts are shortened in the middle, the whole text in the tip.

#include <string>
#include <vector>

#include "app/controller/failed_file_map.h"
#include "platform/soui/lv_adapter.h"

namespace SOUI {

class CAdtrError : public LvAdatperImpl<ILvAdapter> {
public:
    struct Row {
        std::wstring text;
        bool header = false;
    };
    enum ViewType { kPathRow = 0, kReasonRow = 1 };

    void SetData(const FailedFileMap& failures);
    const std::vector<Row>& Rows() const { return rows_; }

    int getCount() override { return static_cast<int>(rows_.size()); }
    void getView(int position, SWindow* item, pugi::xml_node xml_template) override;
    int getItemViewType(int position, DWORD state) override;
    int getViewTypeCount() override { return 2; }

private:
    std::vector<Row> rows_;
};

}  // namespace SOUI
