#include "platform/drawingsdk/export/dwf_package.h"

#include <zip.h>

#include <cstdio>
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
