/*
 * Builds a list row from a path, reading the file's length once for its size text.
 */
#include "convert/cnv_row.h"

#include "app/core/file_size_text.h"
#include "foundation/path_queries.h"

CCnvModel::CCnvModel(const std::wstring& path, std::function<void(CCnvModel*)> control)
    : sourcePath(path),
      sizeText(FormatFileSize(static_cast<std::uint64_t>(GetFileLength(path)))),
      controlCallback(std::move(control)) {}
