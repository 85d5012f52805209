/*
 * Keeps drawings and their statuses in two parallel vectors: entry i of one belongs to entry i of
 * the other, so adding, removing, replacing and clearing change both together. Lookups by path go
 * through one linear scan, which gives the first match. The current index is stored apart and is
 * not moved when entries come or go; it is checked against the vectors when the current entry is
 * asked for.
 */
#include "app/controller/open_drawing_list.h"

#include "app/controller/file_pick.h"
#include "commands/console/cad_console.h"

int COpenDrawingList::Add(std::shared_ptr<CCadConsole> drawing, std::shared_ptr<COpenendStatus> status) {
    drawings_.push_back(std::move(drawing));
    statuses_.push_back(std::move(status));
    return 0;
}

// erase checks no range. Later entries move down while current_ stays: with four drawings and
// current_ 2, removing index 0 makes the former fourth drawing current, unless SetCurrent follows.
int COpenDrawingList::RemoveAt(std::int32_t index) {
    drawings_.erase(drawings_.begin() + index);
    statuses_.erase(statuses_.begin() + index);
    return 0;
}

int COpenDrawingList::Replace(const std::wstring& path, std::shared_ptr<CCadConsole> drawing,
                              std::shared_ptr<COpenendStatus> status) {
    std::int32_t index = IndexOfPath(path);
    if (index < 0) return 0;
    drawings_[static_cast<std::size_t>(index)] = std::move(drawing);
    statuses_[static_cast<std::size_t>(index)] = std::move(status);
    return 0;
}

int COpenDrawingList::Clear() {
    drawings_.clear();
    statuses_.clear();
    return 0;
}

// A negative index turns into a huge unsigned one, so at() throws std::out_of_range for it as for
// one past the end.
std::shared_ptr<CCadConsole> COpenDrawingList::At(std::int32_t index) const {
    return drawings_.at(static_cast<std::size_t>(index));
}

std::shared_ptr<COpenendStatus> COpenDrawingList::StatusAt(std::int32_t index) const {
    return statuses_.at(static_cast<std::size_t>(index));
}

std::shared_ptr<CCadConsole> COpenDrawingList::Current() const {
    if (current_ < 0 || static_cast<std::size_t>(current_) >= drawings_.size()) return nullptr;
    return drawings_[static_cast<std::size_t>(current_)];
}

std::shared_ptr<COpenendStatus> COpenDrawingList::CurrentStatus() const {
    if (current_ < 0 || static_cast<std::size_t>(current_) >= statuses_.size()) return nullptr;
    return statuses_[static_cast<std::size_t>(current_)];
}

std::int32_t COpenDrawingList::IndexOfPath(const std::wstring& path) const {
    for (std::size_t i = 0; i < drawings_.size(); ++i) {
        // The path is asked of the drawing at each call, not stored here. Null entries are
        // skipped.
        if (drawings_[i] && drawings_[i]->GetCadData()->GetFilePath() == path) return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::shared_ptr<CCadConsole> COpenDrawingList::FindByPath(const std::wstring& path) const {
    std::int32_t index = IndexOfPath(path);
    return index < 0 ? nullptr : drawings_[static_cast<std::size_t>(index)];
}

// Null means either that no drawing has this path or that its entry holds a null status.
std::shared_ptr<COpenendStatus> COpenDrawingList::StatusOfPath(const std::wstring& path) const {
    std::int32_t index = IndexOfPath(path);
    return index < 0 ? nullptr : statuses_[static_cast<std::size_t>(index)];
}

bool COpenDrawingList::SetOpenDone(bool done) {
    for (auto& status : statuses_) {
        if (status) status->open_done = done;
    }
    return done;
}

bool COpenDrawingList::AnyModified() const {
    for (const auto& drawing : drawings_) {
        if (drawing && drawing->GetCadData()->IsModified()) return true;
    }
    return false;
}

bool COpenDrawingList::SaveAllModified() {
    bool all_saved = true;
    for (const auto& drawing : drawings_) {
        if (!drawing || !drawing->GetCadData()->IsModified()) continue;
        // A result of 0 counts as saved. With nothing modified the loop saves nothing and the
        // answer is true.
        if (SaveInPlaceOrAs(*drawing->GetCadData()) != 0) all_saved = false;
    }
    return all_saved;
}
