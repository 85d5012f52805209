#include "platform/drawingsdk/io/dwf/dwf_package.h"

#include <pugixml.hpp>
#include <zip.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "platform/drawingsdk/rx/od_error.h"

namespace {

constexpr char kHeader[] = "(DWF V06.00)";

std::string escapeXml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string newGuid(std::mt19937_64& random) {
    char text[40];
    const auto a = random(), b = random();
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", unsigned(a >> 32), unsigned(a >> 16) & 0xFFFF,
                  unsigned(a) & 0xFFF, unsigned(0x8000 | ((b >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
    return text;
}

struct Section {
    std::string guid, folder, name;
    const OdDwfSheet* sheet;
};

std::string manifest(const std::string& packageGuid, const std::vector<Section>& sections) {
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\" version=\"6.0\" objectId=\"" << packageGuid << "\">\n"
      << "<dwf:Interfaces><dwf:Interface name=\"ePlot\" href=\"descriptor.xml\" "
         "objectId=\"f8f0e6a0-5c2b-4e5d-9b3e-4a1f7c2d9e10\"/></dwf:Interfaces>\n<dwf:Sections>\n";
    for (const Section& s : sections)
        x << "<dwf:Section type=\"com.autodesk.dwf.ePlot\" title=\"" << escapeXml(s.name) << "\" objectId=\"" << s.guid
          << "\" version=\"1.2\" name=\"" << s.folder << "\">"
          << "<dwf:Resource role=\"descriptor\" mime=\"text/xml\" href=\"" << s.folder << "/descriptor.xml\"/>"
          << "</dwf:Section>\n";
    x << "</dwf:Sections>\n</dwf:Manifest>\n";
    return x.str();
}

std::string descriptor(const Section& s, const std::string& graphicsGuid) {
    // paper in inches at 96 pixels per inch; the graphics' logical units are 1/100 pixel
    const double w = s.sheet->width / 96.0, h = s.sheet->height / 96.0;
    std::ostringstream x;
    x.imbue(std::locale::classic());
    x.precision(17);
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<ePlot:Page xmlns:ePlot=\"DWF-ePlot:1.2\" version=\"1.2\" name=\"" << escapeXml(s.name) << "\" objectId=\""
      << s.guid << "\">\n"
      << "<ePlot:Paper units=\"in\" width=\"" << w << "\" height=\"" << h << "\" color=\"255 255 255\"/>\n"
      << "<ePlot:Resources>\n"
      << "<ePlot:GraphicResource role=\"2d streaming graphics\" mime=\"application/x-w2d\" href=\"" << s.folder << "/"
      << graphicsGuid << ".w2d\" objectId=\"" << graphicsGuid << "\" zOrder=\"1\" "
      << "transform=\"" << 1.0 / 9600 << " 0 0 0 0 " << 1.0 / 9600 << " 0 0 0 0 1 0 0 0 0 1\" "
      << "extents=\"0 0 " << s.sheet->width * 100 << ' ' << s.sheet->height * 100 << "\"/>\n"
      << "</ePlot:Resources>\n</ePlot:Page>\n";
    return x.str();
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};

}  // namespace

void odDwfWritePackage(const std::string& path, const std::vector<OdDwfSheet>& sheets) {
    if (sheets.empty()) throw OdError(eInvalidInput, OdString(L"the drawing has no sheet to export"));
    std::random_device seed;
    std::mt19937_64 random((std::uint64_t(seed()) << 32) | seed());

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) throw OdError(eOutOfMemory, OdString(L"the DWF package could not be started"));
    zip_source_keep(buffer);
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(buffer, ZIP_TRUNCATE, &error));
    if (!archive) {
        zip_source_free(buffer);
        throw OdError(eOutOfMemory, OdString(L"the DWF package could not be started"));
    }
    // libzip keeps the texts until the archive is closed
    std::vector<std::unique_ptr<std::string>> texts;
    auto add = [&](const std::string& name, std::string content) {
        texts.push_back(std::make_unique<std::string>(std::move(content)));
        zip_source_t* source = zip_source_buffer(archive.get(), texts.back()->data(), texts.back()->size(), 0);
        if (!source || zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (source) zip_source_free(source);
            throw OdError(eOutOfMemory, OdString("the DWF package could not take " + name));
        }
    };

    std::vector<Section> sections;
    for (const OdDwfSheet& sheet : sheets) {
        Section s{newGuid(random), {}, sheet.name, &sheet};
        s.folder = "com.autodesk.dwf.ePlot_" + s.guid;
        sections.push_back(s);
    }
    add("manifest.xml", manifest(newGuid(random), sections));
    for (const Section& s : sections) {
        const std::string graphics = newGuid(random);
        add(s.folder + "/descriptor.xml", descriptor(s, graphics));
        add(s.folder + "/" + graphics + ".w2d", s.sheet->w2d);
    }
    if (zip_close(archive.get()) < 0) {
        zip_source_free(buffer);
        throw OdError(eOutOfMemory, OdString(std::string("the DWF package could not be finished: ") +
                                             zip_error_strerror(zip_get_error(archive.get()))));
    }
    archive.release();

    std::string zipped;
    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
        zipped.resize(stat.size);
        const zip_int64_t read = zip_source_read(buffer, zipped.data(), stat.size);
        zip_source_close(buffer);
        if (read != zip_int64_t(stat.size)) zipped.clear();
    }
    zip_source_free(buffer);
    if (zipped.empty()) throw OdError(eOutOfMemory, OdString(L"the DWF package could not be finished"));

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(kHeader, sizeof kHeader - 1);
    file.write(zipped.data(), std::streamsize(zipped.size()));
    file.close();
    if (!file) throw OdError(eFileWriteError, OdString("the DWF file " + path + " could not be written"));
}

namespace {

// Entries larger than this are not taken in: no sheet's graphics come near it.
constexpr zip_uint64_t kMaxEntryBytes = zip_uint64_t(1) << 30;

struct ZipReader {
    zip_t* archive = nullptr;
    bool encrypted = false;
    zip_uint64_t packageBytes = 0;

    ~ZipReader() {
        if (archive) zip_discard(archive);
    }

    bool open(const std::string& bytes, std::size_t offset) {
        zip_error_t error;
        zip_error_init(&error);
        packageBytes = bytes.size();
        zip_source_t* source = zip_source_buffer_create(bytes.data() + offset, bytes.size() - offset, 0, &error);
        if (!source) return false;
        archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!archive) zip_source_free(source);
        zip_error_fini(&error);
        return archive != nullptr;
    }

    // The entry's content; false when it is missing, encrypted or damaged.
    bool read(const std::string& name, std::string& content) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(archive, name.c_str(), ZIP_FL_ENC_GUESS, &stat) != 0) return false;
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            encrypted = true;
            return false;
        }
        // deflate packs at most about 1032 bytes into one, so a larger claim is damage
        if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE) || stat.size > kMaxEntryBytes ||
            stat.size > stat.comp_size * 1032 + 64 || stat.comp_size > packageBytes)
            throw OdError(eInvalidInput,
                          OdString("the DWF package is damaged: its entry " + name + " has a wrong size"));
        zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
        if (!file) {
            const int code = zip_error_code_zip(zip_get_error(archive));
            if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP) encrypted = true;
            return false;
        }
        content.assign(stat.size, '\0');
        const zip_int64_t got = zip_fread(file, content.data(), stat.size);
        zip_fclose(file);
        return got == zip_int64_t(stat.size);
    }

    bool anyEncrypted() {
        const zip_int64_t n = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            zip_stat_t stat;
            if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
                stat.encryption_method != ZIP_EM_NONE)
                return true;
        }
        return false;
    }
};

// Entry paths are written with either separator and may start with a slash.
std::string entryName(std::string href) {
    for (char& c : href)
        if (c == '\\') c = '/';
    while (!href.empty() && href.front() == '/') href.erase(0, 1);
    return href;
}

bool isGraphicsRole(const char* role, const char* mime) {
    return std::strcmp(role, "2d streaming graphics") == 0 || std::strcmp(mime, "application/x-w2d") == 0;
}

// The descriptor's transform (4 x 4, column after column) and paper units give the map to
// millimetres; without a transform the logical units are taken as 1/100 millimetre.
void setPlacement(OdDwfReadSheet& sheet, pugi::xml_node page, pugi::xml_node graphics) {
    const std::string units = page.child("ePlot:Paper").attribute("units").value();
    const double toMillimetres = units == "mm" ? 1.0 : 25.4;
    double m[16] = {};
    int n = 0;
    const char* text = graphics.attribute("transform").value();
    while (n < 16 && *text) {
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        if (end == text) break;
        if (!std::isfinite(v)) return;
        m[n++] = v;
        text = end;
    }
    if (n != 16 || (m[0] * m[5] - m[1] * m[4]) == 0) {
        sheet.a = sheet.d = 0.01;
        return;
    }
    sheet.a = m[0] * toMillimetres;
    sheet.b = m[1] * toMillimetres;
    sheet.c = m[4] * toMillimetres;
    sheet.d = m[5] * toMillimetres;
    sheet.e = m[12] * toMillimetres;
    sheet.f = m[13] * toMillimetres;
}

OdError damaged(const std::string& what) {
    return OdError(eInvalidInput, OdString("the DWF package is damaged: " + what));
}

}  // namespace

OdDwfPackage odDwfReadPackage(const std::string& bytes) {
    OdDwfPackage package;
    if (bytes.size() < 12 || bytes.compare(0, 6, "(DWF V") != 0 || bytes[11] != ')')
        throw OdError(eInvalidInput, OdString(L"the file is not a DWF file: its DWF header is missing"));
    const int major = std::atoi(bytes.substr(6, 2).c_str());
    if (major < 6) {
        // a classic file is one graphics stream; its logical units are taken as 1/100 millimetre
        OdDwfReadSheet sheet;
        sheet.name = "Sheet";
        sheet.w2d = bytes;
        sheet.a = sheet.d = 0.01;
        package.sheets.push_back(std::move(sheet));
        return package;
    }
    ZipReader zip;
    // ZIP offsets count from after the header, or (as some writers do) from the file's start
    if (!zip.open(bytes, 12) && !zip.open(bytes, 0)) throw damaged("its ZIP archive cannot be opened");
    if (zip.anyEncrypted()) {
        package.encrypted = true;
        return package;
    }
    std::string text;
    if (!zip.read("manifest.xml", text)) {
        if (zip.encrypted) {
            package.encrypted = true;
            return package;
        }
        throw damaged("it has no manifest");
    }
    pugi::xml_document manifest;
    if (!manifest.load_buffer(text.data(), text.size())) throw damaged("its manifest is not XML");
    for (pugi::xpath_node section : manifest.select_nodes("//dwf:Section")) {
        OdDwfReadSheet sheet;
        sheet.name = section.node().attribute("title").value();
        pugi::xml_document descriptor;
        pugi::xml_node page, graphics;
        for (pugi::xml_node resource : section.node().children("dwf:Resource")) {
            const std::string href = entryName(resource.attribute("href").value());
            if (std::strcmp(resource.attribute("role").value(), "descriptor") == 0 && zip.read(href, text) &&
                descriptor.load_buffer(text.data(), text.size())) {
                page = descriptor.child("ePlot:Page");
                if (sheet.name.empty()) sheet.name = page.attribute("name").value();
                for (pugi::xpath_node r : descriptor.select_nodes("//ePlot:GraphicResource"))
                    if (!graphics &&
                        isGraphicsRole(r.node().attribute("role").value(), r.node().attribute("mime").value()))
                        graphics = r.node();
            } else if (!graphics &&
                       isGraphicsRole(resource.attribute("role").value(), resource.attribute("mime").value())) {
                graphics = resource;
            }
        }
        if (!graphics) continue;  // a section of another kind (3D, data)
        if (!zip.read(entryName(graphics.attribute("href").value()), sheet.w2d)) {
            if (zip.encrypted) {
                package.encrypted = true;
                package.sheets.clear();
                return package;
            }
            throw damaged("the graphics of sheet \"" + sheet.name + "\" cannot be read");
        }
        setPlacement(sheet, page, graphics);
        if (sheet.name.empty()) sheet.name = "Sheet " + std::to_string(package.sheets.size() + 1);
        package.sheets.push_back(std::move(sheet));
    }
    if (package.sheets.empty()) throw damaged("it holds no 2D sheet");
    return package;
}
