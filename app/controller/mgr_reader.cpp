#include "app/controller/mgr_reader.h"

#include "app/controller/dlg_importing.h"
#include "app/controller/open_drawing_list.h"
#include "app/controller/read_task.h"
#include "app/core/file_format.h"
#include "foundation/path_parts.h"
#include "foundation/path_queries.h"
#include "foundation/text_edit.h"
#include "platform/win32/window_constants.h"
#include "platform/win32/timer.h"

namespace {

const std::wstring kReadKey = L"_read";
const std::wstring kTangentKey = L"_tz2t3";

}  // namespace

CMgrReader::CMgrReader(COpenDrawingList* list) : CTaskManager(1), list_(list) {
    CreateMessageWindow(L"Wnd2Msg");
    for (const CFileFormat& format : GetOpenExtensions(GetFormatTable())) extensions_.insert(format.extension);
}

CMgrReader::~CMgrReader() {
    DestroyMessageWindow();
    StopAll(true);
}

void CMgrReader::Read(const std::wstring& path, ReadCallback callback) {
    if (!PathExists(path)) {
        Refuse(path, kReadFailed, L"文件不存在！");
    } else if (list_->Count() + ResultCount() + TaskCount() >= kMaxDrawings) {
        Refuse(path, kReadFailed, L"超过可创建页面数！");
    } else if (!extensions_.contains(ChangeCaseW(GetFileExtension(path), true))) {
        Refuse(path, kReadFailed, L"不支持该文件格式！");
    } else if (list_->FindByPath(path)) {
        Refuse(path, kReadAlreadyOpen, L"文件已经存在！");
    } else {
        AddReadTask(path, path, false, nullptr);
    }
    callbacks_[path + kReadKey] = std::move(callback);
}

void CMgrReader::ReadList(const std::vector<std::wstring>& paths, const ReadCallback& callback) {
    for (const std::wstring& path : paths) Read(path, callback);
}

void CMgrReader::ReadTangent(const std::wstring& path, const std::shared_ptr<COpenendStatus>& status,
                             ReadCallback callback) {
    callbacks_[path + kTangentKey] = std::move(callback);
    AddReadTask(path + kTangentKey, path, true, status ? status->progress : nullptr);
}

void CMgrReader::CancelTangent(const std::wstring& path) { StopTask(path + kTangentKey); }

void CMgrReader::AddReadTask(const std::wstring& key, const std::wstring& path, bool tangent,
                             std::shared_ptr<std::atomic<int>> progress) {
    auto task = std::make_shared<CReadTask>();
    task->tangent = tangent;
    task->path = path;
    task->progress = std::move(progress);
    if (parts_) {
        ReadAppInfo info = parts_->GetReadAppInfo();
        task->user_id = info.user_id;
        task->version = info.version;
        task->sign_key = info.sign_key;
    }
    {
        std::lock_guard lock(queue_->lock);
        ++queue_->pending;
    }
    // The sink holds the queue, not the reader: a task released late still has somewhere to go.
    task->sink = [queue = queue_](std::shared_ptr<CMgrReadResult> result) {
        std::lock_guard lock(queue->lock);
        queue->results.push_back(std::move(result));
        --queue->pending;
    };
    AddTask(key, std::move(task), false);
}

void CMgrReader::Refuse(const std::wstring& path, std::int32_t code, const std::wstring& message) {
    auto result = std::make_shared<CMgrReadResult>();
    result->code = code;
    result->path = path;
    result->message = message;
    std::lock_guard lock(queue_->lock);
    queue_->results.push_back(std::move(result));
}

std::size_t CMgrReader::ResultCount() {
    std::lock_guard lock(queue_->lock);
    return queue_->results.size();
}

std::size_t CMgrReader::TakeResults(std::size_t max) {
    std::vector<std::shared_ptr<CMgrReadResult>> taken;
    {
        std::lock_guard lock(queue_->lock);
        std::size_t n = std::min(max, queue_->results.size());
        taken.assign(queue_->results.begin(), queue_->results.begin() + static_cast<std::ptrdiff_t>(n));
        queue_->results.erase(queue_->results.begin(), queue_->results.begin() + static_cast<std::ptrdiff_t>(n));
    }
    for (const auto& result : taken) {
        auto it = callbacks_.find(result->path + (result->tangent ? kTangentKey : kReadKey));
        if (it != callbacks_.end()) {
            // A copy: the callback may register a new one under the same key meanwhile.
            ReadCallback callback = it->second;
            callback(result);
        }
        if (result->drawing && parts_) parts_->ReportOpenResult(*result);
    }
    return taken.size();
}

void CMgrReader::ClearResults() {
    std::lock_guard lock(queue_->lock);
    queue_->results.clear();
}

std::size_t CMgrReader::TaskCount() {
    std::lock_guard lock(queue_->lock);
    return std::max(queue_->pending, CTaskManager::TaskCount());
}

bool CMgrReader::StopAll(bool wait) { return CTaskManager::StopAll(wait); }

void CMgrReader::StartDelivery(int count) {
    if (count > 0) {
        if (batch_runner_) {
            batch_runner_(*this, count);
        } else {
            SDlgImporting dialog(this, count);
            dialog.DoModalOnTopWindow();
        }
        return;
    }
    SetTimer(GetHwnd(), kDeliveryTimer, kDeliveryMs, nullptr);
}

void CMgrReader::OnTimer(UINT_PTR id) {
    if (id != kDeliveryTimer) return;
    std::size_t taken = TakeResults(1);
    if (taken == 0 && TaskCount() == 0) KillTimer(GetHwnd(), kDeliveryTimer);
}

BOOL CMgrReader::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (message == WM_TIMER) OnTimer(static_cast<UINT_PTR>(wparam));
    return SWnd2Msg::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}
