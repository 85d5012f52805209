#pragma once
// The importers read named files, so a fuzz input goes through a scratch file of this process.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/drawingsdk/import/od_importer.h"

class ImportFuzzInput {
public:
    ImportFuzzInput(const std::uint8_t* data, std::size_t size, const char* extension)
        : path_(std::filesystem::temp_directory_path() / ("velmora_fuzz_" + std::to_string(::getpid()) + extension)) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ~ImportFuzzInput() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    ImportFuzzInput(const ImportFuzzInput&) = delete;
    ImportFuzzInput& operator=(const ImportFuzzInput&) = delete;

    OdString path() const { return OdString(std::string_view(path_.string())); }

private:
    std::filesystem::path path_;
};

inline void putImportProperty(OdImporter& importer, const wchar_t* name, const OdVariant& value) {
    importer.properties()->putAt(name, OdRxVariantValue::createObject(value).get());
}
