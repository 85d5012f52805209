#include "platform/partners/common/data_folder.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/win32/user_folders.h"

namespace velmora::partners {

std::string DataFolder() { return DataSubfolder(""); }

std::string DataSubfolder(const std::string& name) {
    std::string folder = win32::XdgBaseFolder(win32::XdgBase::Data) + "/Velmora/";
    if (!name.empty()) folder += name + "/";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::string MachineId() {
    std::ifstream file("/etc/machine-id");
    std::string id;
    std::getline(file, id);
    return id;
}

}  // namespace velmora::partners
