/*
 * Turns viewer events into JSON records and passes them to the bound reporter. A Report method
 * first asks IsReportEnabled, then fills a CCodeData, whose event fields gather in a separate ext_
 * object until Send serialises the record. Bind has to come first, because with either pointer
 * null the Report methods return at once. The pointers are kept but never deleted here, so whoever
 * binds them must keep them alive or bind null before they go.
 */
#include "online/stat_params.h"

#include <filesystem>
#include <system_error>

#include "app/core/file_format.h"
#include "app/core/file_size_text.h"
#include "foundation/base64_ex.h"
#include "foundation/path_parts.h"
#include "foundation/text_conversion.h"
#include "platform/partners/morvane_export.h"

namespace {

std::wstring SizeText(const std::wstring& path) {
    std::error_code error;
    // The error_code overload reports a missing or unreadable file without throwing, but the size
    // it then returns is the largest uintmax_t value. So the error decides, and such a file is
    // reported as "0.00B".
    const auto size = std::filesystem::file_size(std::filesystem::path(W2Utf8(path)), error);
    return FormatFileSize(error ? 0 : size);
}

CqJsonCpp FileDetails(const std::wstring& path) {
    CqJsonCpp details;
    details.SetString(L"filename", path);
    details.SetString(L"format", GetFileExtension(path));
    details.SetString(L"volume", SizeText(path));
    return details;
}

CCodeData ProcessRecord() {
    CCodeData record;
    record.SetType(L"process");
    return record;
}

// Extension, version and save type must all agree, and the first such row gives its description.
// With no match the plain extension is used, so an output format "xyz" that no row has is reported
// as "xyz".
std::wstring ExportFormatName(const ConvertBatchReport& batch) {
    for (const CFileFormat& row : GetFormatTable()) {
        if (row.extension == batch.output_format && row.version == batch.version && row.save_type == batch.save_type) {
            return row.description;
        }
    }
    return batch.output_format;
}

// The counter is kept as decimal text in the JSON object and rewritten through the reference.
// Empty text counts as 0, so three files of one format go from "" to "1", "2" and "3". stoll
// throws on text that is no number, so counts must hold nothing but counters.
void CountInto(CqJsonCpp& counts, const std::wstring& key) {
    std::wstring& text = counts.StringAt(key);
    text = std::to_wstring((text.empty() ? 0 : std::stoll(text)) + 1);
}

}  // namespace

// Both members are set empty so that they appear in a record even when no caller fills them; the
// type is left to the Report methods.
CCodeData::CCodeData() {
    SetWindow(L"");
    SetButton(L"");
}

std::string CCodeData::ToJson() {
    // ext_ joins the record only here, so a field set after serialising is not in the text already
    // made. This changes the record, which is why Send takes it by non-const reference.
    SetObject(L"ext_data", ext_);
    return ToString();
}

const std::map<int, std::wstring>& FunctionEventTable() {
    // ReportFunctionClick compares an iterator from one call with end() from another, which is
    // valid only because each call returns this same map. Ids 6, 7 and 22 have no entry.
    static const std::map<int, std::wstring> table = {
        {1, L"revoke"},       {2, L"restore"},     {3, L"deleteann"},    {4, L"lengthmsm"},    {5, L"areamsm"},
        {8, L"segmentann"},   {9, L"brokenline"},  {10, L"freelines"},   {11, L"rectangle"},   {12, L"arrow"},
        {13, L"round"},       {14, L"textann"},    {15, L"layer"},       {16, L"searchtext"},  {17, L"changebkgnd"},
        {18, L"changlayout"}, {19, L"dotaview"},   {20, L"amplifyview"}, {21, L"reduceview"},  {23, L"print"},
        {24, L"save"},        {25, L"saveas"},     {26, L"cadtopdf"},    {27, L"cadtopic"}};
    return table;
}

StatParams& StatParams::Instance() {
    static StatParams* instance = new StatParams();  // kept until the process ends
    return *instance;
}

void StatParams::Bind(IMorvaneServerConfig* config, IMorvaneReporter* reporter) {
    config_ = config;
    reporter_ = reporter;
}

bool StatParams::IsReportEnabled() const {
    if (!config_ || !reporter_) return false;
    // The switch is read anew for each event, so a change takes effect with the next one. Null is
    // tested before the wstring is built, and the whole text is compared: "1 " and "true" both
    // leave reporting off.
    const wchar_t* reportSwitch = config_->GetReportSwitch();
    return reportSwitch && std::wstring(reportSwitch) == L"1";
}

void StatParams::Send(const std::wstring& kind, CCodeData& record) {
    // There is no null check here, so callers must have passed IsReportEnabled. The converted text
    // is a temporary that lives only until this call returns; a reporter that needs it longer must
    // copy it.
    reporter_->Send(kind.c_str(), Utf82W(record.ToJson()).c_str());
}

void StatParams::ReportFunctionClick(int id) {
    if (!IsReportEnabled()) return;
    const auto event = FunctionEventTable().find(id);
    if (event == FunctionEventTable().end()) return;
    CCodeData record;
    record.SetType(L"click");
    record.SetExt(L"event_type", L"parameter");
    record.SetExt(L"function_module", event->second);
    Send(L"1", record);
}

void StatParams::ReportOpenResult(const std::wstring& path, std::int32_t code, const std::wstring& message,
                                  bool tangent) {
    if (!IsReportEnabled()) return;
    CqJsonCpp details = FileDetails(path);
    details.SetString(L"result", code == 0 ? L"victory" : L"defeat");
    // A message that comes with code 0 is dropped, leaving the reason empty.
    details.SetString(L"reason", code == 0 ? L"" : message);
    details.SetString(L"tianzheng", tangent ? L"1" : L"0");
    CCodeData record = ProcessRecord();
    record.SetExt(L"event_type", L"parameter");
    record.SetExt(L"function_module", L"open");
    record.SetExtObject(L"details", details);
    Send(L"1", record);
}

void StatParams::ReportRenderTime(const std::wstring& shownPath, int milliseconds) {
    if (!IsReportEnabled()) return;
    CqJsonCpp details = FileDetails(shownPath);
    details.SetString(L"ms", std::to_wstring(milliseconds));
    CCodeData record = ProcessRecord();
    record.SetExt(L"event_type", L"rendering");
    record.SetExtObject(L"details", details);
    Send(L"1", record);
}

void StatParams::ReportConvertResult(const ConvertBatchReport& batch) {
    if (!IsReportEnabled()) return;
    CqJsonCpp setting;
    setting.SetString(L"color_bkgnd", batch.background_name);
    setting.SetString(L"color_line", batch.colour_mode_name);
    setting.SetString(L"quality", std::to_wstring(batch.quality));
    setting.SetString(L"page_x", std::to_wstring(batch.page_x));
    setting.SetString(L"page_y", std::to_wstring(batch.page_y));
    setting.SetString(L"pdf_merge", batch.pdf_merge ? L"1" : L"0");
    const std::wstring exportFormat = ExportFormatName(batch);
    // Each call builds a fresh record around the shared setting and export format, so the cause
    // added to the failure record cannot appear in the success record.
    auto record = [&](const wchar_t* eventType, const CqJsonCpp& formats) {
        CCodeData data = ProcessRecord();
        data.SetExt(L"event_type", eventType);
        data.SetExt(L"function_module", batch.function_module);
        data.SetExtObject(L"setting", setting);
        data.SetExtObject(L"format", formats);
        data.SetExt(L"export_format", exportFormat);
        return data;
    };
    if (!batch.succeeded.empty()) {
        CqJsonCpp formats;
        for (const std::wstring& path : batch.succeeded) CountInto(formats, GetFileExtension(path));
        CCodeData data = record(L"result_success", formats);
        Send(L"1", data);
    }
    if (!batch.failed.empty()) {
        CqJsonCpp formats;
        CqJsonCpp causes;
        // Formats are counted across all reasons, causes per reason. Three damaged files and one
        // encrypted give the causes 3 and 1, while their extensions add up in one format object.
        for (const auto& [reason, paths] : batch.failed) {
            for (const std::wstring& path : paths) CountInto(formats, GetFileExtension(path));
            causes.SetString(reason, std::to_wstring(paths.size()));
        }
        CCodeData data = record(L"result_fail", formats);
        data.SetExtObject(L"cause", causes);
        Send(L"1", data);
    }
}

void StatParams::ReportPageLoadFail(const std::wstring& url) {
    if (!IsReportEnabled()) return;
    const std::string bytes = W2Utf8(url);
    CCodeData record = ProcessRecord();
    record.SetExt(L"describe", L"load_web_page_fail");
    record.SetExt(L"url", Utf82W(CBase64Ex().Encode(bytes.data(), bytes.size())));
    Send(L"3", record);
}
