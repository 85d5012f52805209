#pragma once
// Test helpers for saving drawings as DWG: host services that keep the warnings they are given,
// the versions the writer produces, and a save to DWG bytes, DXF text or a file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_test_support.h"

namespace dwgio::testing {

class RecordingServices : public OdStaticRxObject<OdDbHostAppServices2> {
public:
    void warning(const char*, const OdString& message) override { warnings.push_back(message.toUtf8()); }
    std::vector<std::string> warnings;
};

inline constexpr OdDb::DwgVersion kSavedVersions[] = {OdDb::vAC15, OdDb::vAC18, OdDb::vAC21,
                                                      OdDb::vAC24, OdDb::vAC27, OdDb::vAC32};

inline std::vector<std::uint8_t> SavedAsDwg(OdDbDatabase& db, OdDb::DwgVersion version) {
    OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
    db.writeFile(stream.get(), OdDb::kDwg, version);
    return stream->data();
}

// The database as an ASCII DXF of the latest version, reals in full precision.
inline std::string DxfOf(OdDbDatabase& db) {
    OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
    db.writeFile(stream.get(), OdDb::kDxf, OdDb::vAC32, false, 16);
    return std::string(stream->data().begin(), stream->data().end());
}

// The database saved to a file in the type and version; returns the file.
inline std::filesystem::path SavedToFile(OdDbDatabase& db, OdDb::SaveType type, OdDb::DwgVersion version,
                                         const std::filesystem::path& file) {
    OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
    db.writeFile(stream.get(), type, version);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream->data().data()), std::streamsize(stream->data().size()));
    return file;
}

// The drawing read from `source` saved as DWG of a version into `folder`, named after the source's
// folder, name and type and the version, so that saves of several sources sit side by side.
inline std::filesystem::path SavedAsDwgFile(OdDbDatabase& db, OdDb::DwgVersion version,
                                            const std::filesystem::path& folder, const std::filesystem::path& source) {
    std::string type = source.extension().string();
    if (!type.empty()) type.erase(0, 1);
    const std::string name = source.parent_path().filename().string() + "_" + source.stem().string() + "_" + type +
                             "_" + odDbVersionName(version) + ".dwg";
    return SavedToFile(db, OdDb::kDwg, version, folder / name);
}

// One save of a drawing read from `source`, as DWG of `version`, with what the save said.
struct SavedDrawing {
    std::filesystem::path source, file;
    OdDb::DwgVersion version;
    std::string said;  // its warnings, one a line
};

// The drawing read from `source` into `db` saved into `folder` as DWG of `version`, with what
// `services` were told of the save alone.
inline SavedDrawing SavedWithWhatItSaid(OdDbDatabase& db, RecordingServices& services,
                                        const std::filesystem::path& source, OdDb::DwgVersion version,
                                        const std::filesystem::path& folder) {
    services.warnings.clear();
    SavedDrawing save{source, SavedAsDwgFile(db, version, folder, source), version, {}};
    for (const std::string& w : services.warnings) save.said += w + "\n";
    return save;
}

// `source` read and saved into `folder` as DWG of `version`.
inline SavedDrawing SavedOnce(const std::filesystem::path& source, OdDb::DwgVersion version,
                              const std::filesystem::path& folder) {
    RecordingServices services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, source);
    return SavedWithWhatItSaid(*db, services, source, version, folder);
}

// Each source read and saved into `folder` as DWG of every version the writer makes; `check` sees
// each save in turn, under a trace naming the source and the version.
inline void ForEachSave(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& folder,
                        const std::function<void(const SavedDrawing&)>& check) {
    for (const std::filesystem::path& source : sources) {
        RecordingServices services;
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, source);
        for (OdDb::DwgVersion version : kSavedVersions) {
            SCOPED_TRACE(source.filename().string() + " as " + odDbVersionName(version));
            check(SavedWithWhatItSaid(*db, services, source, version, folder));
        }
    }
}

}  // namespace dwgio::testing
