#pragma once
// The rows of the read history: one entry per path, in row order, also the adapter of the home
// page's list view. The page that shows a list gives it the function that fills a row's cells.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/mc_adapter_ex.h"

struct CHistory {
    std::wstring path;
    // File name with its extension.
    std::wstring name;
    // Size text of the file when the entry was made ("1.50KB").
    std::wstring size;
    // Local date when the entry was made, "%Y-%m-%d".
    std::wstring read_time;
};

// An entry for the path: its name and present size; the read time is left to the caller.
std::shared_ptr<CHistory> MakeHistoryEntry(const std::wstring& path);
// Today's local date, "%Y-%m-%d".
std::wstring TodayString();

class CHistoryData : public SOUI::SMcAdapterBaseEx {
public:
    using RowView = std::function<void(int row, SOUI::SWindow* item, pugi::xml_node row_template)>;

    std::int32_t GetCount() const { return static_cast<std::int32_t>(rows_.size()); }
    // The row must be valid.
    std::shared_ptr<CHistory> GetItem(std::int32_t row) const { return rows_.at(static_cast<std::size_t>(row)); }
    // Empty when the path is not listed.
    std::shared_ptr<CHistory> Find(const std::wstring& path) const;
    // -1 when the path is not listed.
    std::int32_t IndexOf(const std::wstring& path) const;
    // Appends; a listed path keeps its row and gets the new entry.
    void Add(const std::wstring& path, std::shared_ptr<CHistory> entry);
    // A fresh entry with today's date, appended / inserted at the row.
    void AddNew(const std::wstring& path);
    void InsertNew(std::int32_t row, const std::wstring& path);
    // Nothing when the path is not listed.
    void Remove(const std::wstring& path);
    void Clear();
    // Replaces every row: each path once, in the place of its first row, with the entry of its
    // last (as Add one by one would, in linear time).
    void Assign(std::vector<std::shared_ptr<CHistory>> rows);

    // How the list view's rows are filled (set by the page that shows the list).
    void SetRowView(RowView view) { row_view_ = std::move(view); }

    int getCount() override { return GetCount(); }
    void getView(int position, SOUI::SWindow* item, pugi::xml_node xml_template) override;
    std::wstring GetColumnName(int column) const override;
    // Dragged rows are put before `insert_at` (-1: at the end).
    bool MoveRows(int insert_at, const std::vector<int>& rows) override;

private:
    std::vector<std::shared_ptr<CHistory>> rows_;
    RowView row_view_;
};

// The read history: every entry, most recent first, and the entries the home page's filter
// shows. Loaded from its file when made, written back when destroyed; a file that could not be
// read wholly is first set aside as "<file>.bad" (what could be read of it is kept), so that the
// write never replaces it. UI thread only.
class CMgrHistory {
public:
    // The file in the data folder.
    CMgrHistory();
    // A chosen file (tests).
    explicit CMgrHistory(std::wstring file_path);
    ~CMgrHistory();
    CMgrHistory(const CMgrHistory&) = delete;
    CMgrHistory& operator=(const CMgrHistory&) = delete;

    const std::shared_ptr<CHistoryData>& All() const { return all_; }
    const std::shared_ptr<CHistoryData>& Filtered() const { return filtered_; }
    const std::wstring& FilePath() const { return file_path_; }

    // False when nothing could be read.
    bool Load();
    // False when the file could not be written (the old one is then left as it was).
    bool Save();
    // Puts the path at the top with a fresh entry; true when it was already listed.
    bool Add(const std::wstring& path);
    // Removes the path from both lists; false only for an empty path.
    bool Remove(const std::wstring& path);

private:
    void SetAside();

    std::wstring file_path_;
    std::shared_ptr<CHistoryData> all_ = std::make_shared<CHistoryData>();
    std::shared_ptr<CHistoryData> filtered_ = std::make_shared<CHistoryData>();
};
