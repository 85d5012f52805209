/*
 * Words the finish line: 3 succeeded and 2 stopped gives "已转换文件3个，其余2个已停止".
 */
#include "convert/cnv_prompts.h"
#include "foundation/format.h"

std::wstring FinishedLine(const CnvBatchSummary& summary) {
    if (summary.stopped == 0) return L"文件已全部转换完成";
    return FormatWString(L"已转换文件%d个，其余%d个已停止", summary.succeeded, summary.stopped);
}
