#pragma once
// Usage events sent to the maker's statistics service through the account library's reporter.
// Each event is a JSON record (CCodeData) handed over as text with a kind ("1" usage, "3" page
// failure). Nothing is built while the service's report switch is not exactly "1". UI thread.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/controller/failed_file_map.h"
#include "foundation/json_cpp.h"

class IMorvaneReporter;
class IMorvaneServerConfig;

// One usage record: "window", "button", "type" and the "ext_data" object, written compactly
// with members in name order.
class CCodeData : public CqJsonCpp {
public:
    CCodeData();
    void SetWindow(const std::wstring& text) { SetString(L"window", text); }
    void SetButton(const std::wstring& text) { SetString(L"button", text); }
    void SetType(const std::wstring& text) { SetString(L"type", text); }
    void SetExt(const std::wstring& key, const std::wstring& text) { ext_.SetString(key, text); }
    void SetExtObject(const std::wstring& key, const CqJsonCpp& document) { ext_.SetObject(key, document); }
    virtual std::string ToJson();

private:
    CqJsonCpp ext_;
};

// What a finished conversion batch reports: the mode's page name, its options as the
// conversion window shows them, and the files that succeeded and failed.
struct ConvertBatchReport {
    std::wstring function_module;  // "cad2pdf", "cad2bmp", "pdf2cad", "cad2ver", "cad2cad"
    std::wstring background_name;  // "黑色", "白色" or empty
    std::wstring colour_mode_name;  // "彩色", "黑白", "灰白" or empty
    int quality = 0;
    int page_x = 0;
    int page_y = 0;
    bool pdf_merge = false;
    std::wstring output_format;  // extension of the output
    std::int32_t version = -1;
    std::int32_t save_type = -1;
    std::vector<std::wstring> succeeded;
    FailedFileMap failed;
};

class StatParams {
public:
    static StatParams& Instance();

    // The reporter and configuration are the account library's; null ones switch reports off.
    void Bind(IMorvaneServerConfig* config, IMorvaneReporter* reporter);

    bool IsReportEnabled() const;
    void Send(const std::wstring& kind, CCodeData& record);

    // A toolbar command by its id (only ids with an event name are reported).
    void ReportFunctionClick(int id);
    // The result of opening a file; `tangent` when the opened drawing holds Tangent objects.
    void ReportOpenResult(const std::wstring& path, std::int32_t code, const std::wstring& message, bool tangent);
    void ReportRenderTime(const std::wstring& shownPath, int milliseconds);
    // A success record and/or a failure record, success first.
    void ReportConvertResult(const ConvertBatchReport& batch);
    void ReportPageLoadFail(const std::wstring& url);

private:
    IMorvaneServerConfig* config_ = nullptr;
    IMorvaneReporter* reporter_ = nullptr;
};

// Function id -> event name of the toolbar's commands.
const std::map<int, std::wstring>& FunctionEventTable();
