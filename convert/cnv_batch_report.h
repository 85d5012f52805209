#pragma once
// A finished batch as the usage report tells it: the mode's page name, its options by the names
// the pages show, and the files that succeeded and failed.

#include "convert/cnv_options.h"
#include "convert/cnv_prompts.h"
#include "online/stat_params.h"

ConvertBatchReport MakeConvertBatchReport(const CnvBatchSummary& summary, const CCnvOptions& options, int pageId);
