#include "platform/partners/common/data_folder.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <openssl/evp.h>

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

std::string MachineCode() {
    const std::string id = MachineId();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(id.data(), id.size(), digest, &size, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string code;
    for (unsigned int i = 0; i < 16 && i < size; ++i) {
        code += kHex[digest[i] >> 4];
        code += kHex[digest[i] & 0xf];
    }
    return code;
}

}  // namespace velmora::partners
