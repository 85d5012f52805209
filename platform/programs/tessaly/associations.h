#pragma once
// What Tessaly does, each step an operation that either succeeds or says why it failed.
//
//   onFileRelation TYPES VIEWER [1]            the viewer becomes the default for TYPES
//   onRemoveRelation TYPES [strong] VIEWER [1] it stops being the default ("strong": it is also
//                                              taken out of the added associations)
//   onNewFileComing 1|0 VIEWER [1]             the new-file reminder on or off
// TYPES is "*" or extensions joined by ','; VIEWER is the viewer's full path (surrounding
// double quotes are taken off).

#include <optional>
#include <string>
#include <vector>

namespace velmora::programs {

struct AssociationResult {
    bool ok = true;
    std::string error;  // for the user, when not ok
};

AssociationResult RunAssociationCommand(const std::vector<std::string>& arguments);

// The reminder switch as the viewer reads it: HKEY_CLASSES_ROOT\VelmoraFRSNEWFILE, default value.
bool WriteNewFileReminder(bool on);

}  // namespace velmora::programs
