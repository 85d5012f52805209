#pragma once
// The two forms drawings store a text's columns in: an object embedded after the text's own
// groups (2018 and later) and extended data of the application ACAD (older versions).

#include "platform/drawingsdk/db/db_mtext_columns.h"
#include "platform/drawingsdk/db/dxf_filer.h"

#include <vector>

// The groups from the embedded object's marker on, or none.
OdDbKeptGroups::const_iterator odDbEmbeddedObjectStart(const OdDbKeptGroups& kept);

// The columns an embedded object holds; false when the groups have no embedded object.
bool odDbReadEmbeddedColumns(const OdDbKeptGroups& kept, OdDbMTextColumns& c, double& definedHeight);
// The columns extended data holds; c is left as it is when it holds none.
void odDbReadExtendedDataColumns(const OdDbKeptGroups& xdata, OdDbMTextColumns& c, double& definedHeight);

// Older versions keep the text of each further static column in a text entity of its own and
// the frames around the columns in polylines of their own: the handles the extended data names.
std::vector<OdDbHandle> odDbReadLinkedColumnHandles(const OdDbKeptGroups& xdata);
std::vector<OdDbHandle> odDbReadBorderHandles(const OdDbKeptGroups& xdata);

// What the embedded object repeats of the text it is embedded in.
struct OdDbMTextFrame {
    int attachment = 1;
    OdGeVector3d direction;
    OdGePoint3d location;
    double width = 0.0;
};

void odDbWriteEmbeddedColumns(OdDbDxfFiler& filer, const OdDbMTextFrame& frame, const OdDbMTextColumns& c);
// The extended data with the columns added to the application ACAD's part (or with them taken
// out of it, when c is null), other applications' data kept as they are.
void odDbWriteExtendedDataColumns(OdDbDxfFiler& filer, const OdDbKeptGroups& xdata, const OdDbMTextColumns* c);
