#include "convert/cnv_batch_report.h"

#include "convert/cnv_tables.h"

namespace {

std::wstring NameOf(const OptionNames& names, int value) {
    for (const auto& [option, name] : names) {
        if (option == value) return name;
    }
    return {};
}

}  // namespace

ConvertBatchReport MakeConvertBatchReport(const CnvBatchSummary& summary, const CCnvOptions& options, int pageId) {
    ConvertBatchReport report;
    report.function_module = CnvPageName(pageId);
    report.background_name = NameOf(BackgroundColourNames, options.colorBkgnd);
    report.colour_mode_name = NameOf(ColourModeNames, options.colorLine);
    report.quality = options.quality;
    report.page_x = options.pageX;
    report.page_y = options.pageY;
    report.pdf_merge = options.pdfMerge;
    report.output_format = options.fmtStr;
    report.version = options.fmtVer;
    report.save_type = options.fmtVal;
    report.succeeded = summary.succeededFiles;
    report.failed = summary.failures;
    return report;
}
