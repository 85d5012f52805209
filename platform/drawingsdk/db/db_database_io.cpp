/*
 * Loads a drawing from a stream or a named file into a database, and saves a database to a stream.
 * Both ways of reading end in readBytes, which finds the format by asking the DXF and DWG handlers
 * whether they recognise the bytes, so the file name plays no part in it. When saving, the caller
 * names the format, and missing dimension blocks are added to the database itself before the
 * writer runs.
 */
#include "platform/drawingsdk/db/db_dimension_block.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_file_copy.h"

namespace {

OdDbFileFormat* formatFor(const uint8_t* data, size_t size) {
    for (OdDb::SaveType type : {OdDb::kDxf, OdDb::kDwg})
        if (OdDbFileFormat* f = odDbFileFormat(type); f && f->canRead(data, size)) return f;
    return nullptr;
}

void readBytes(OdDbDatabase& db, const uint8_t* data, size_t size) {
    if (size == 0) throw OdError(eInvalidDrawing, OdString(L"the file is empty"));
    OdDbFileFormat* format = formatFor(data, size);
    if (!format) throw OdError(eInvalidDrawing, OdString(L"the file is neither a DWG nor a DXF drawing"));
    OdDbHostAppServices* services = db.appServices();
    OdDbHostAppProgressMeter* meter = services ? services->newProgressMeter() : nullptr;
    // The meter goes back to the host on both paths; without the catch, a reader that throws would
    // leave it unreleased.
    try {
        format->read(db, data, size, meter);
    } catch (...) {
        if (meter) services->releaseProgressMeter(meter);
        throw;
    }
    if (meter) services->releaseProgressMeter(meter);
}

}  // namespace

void OdDbDatabase::readFile(OdStreamBuf* stream, bool, const OdString&) {
    if (!stream) throw OdError(eNullObjectPointer);
    // a mapped file is read where it lies: a copy of a large drawing costs as much fresh memory
    uint64_t inMemory = 0;
    if (const uint8_t* data = stream->bytesInMemory(inMemory)) {
        // The bytes are reached through the pointer, so the stream's position has to be moved to
        // the end separately.
        stream->seek(0, OdDb::kSeekFromEnd);
        // A name the database already has is kept here, while the overload that takes a file name
        // replaces it.
        if (fileName_.isEmpty()) fileName_ = stream->fileName();
        readBytes(*this, data, static_cast<size_t>(inMemory));
        return;
    }
    std::vector<uint8_t> bytes = odReadWholeStream(*stream);
    if (fileName_.isEmpty()) fileName_ = stream->fileName();
    readBytes(*this, bytes.data(), bytes.size());
}

void OdDbDatabase::readFile(const OdString& fileName) {
    if (fileName.isEmpty()) throw OdError(eNoFileName);
    const OdDbFileCopy file(fileName);
    // Set after the copy is made: if OdDbFileCopy throws, the old name stays, but if the reader
    // throws, the new one is already in place.
    fileName_ = fileName;
    readBytes(*this, file.data(), file.size());
}

void OdDbDatabase::writeFile(OdStreamBuf* stream, OdDb::SaveType type, OdDb::DwgVersion version, bool,
                             int dxfPrecision) {
    if (!stream) throw OdError(eNullObjectPointer);
    // Only the odd values in the range are accepted, so an even one between the two limits is
    // refused as well.
    if (version < OdDb::vAC15 || version > OdDb::vAC32 || (version % 2) == 0)
        throw OdError(eUnsupportedVersion, OdString(L"files are written as AC1015 to AC1032"));
    // DXB shares the DXF handler, but write is still given the requested type and can tell the two
    // apart.
    OdDbFileFormat* format = odDbFileFormat(type == OdDb::kDxb ? OdDb::kDxf : type);
    if (!format)
        throw OdError(eNotImplementedYet, type == OdDb::kDwg ? OdString(L"writing DWG files is not available")
                                                             : OdString(L"unknown file type"));
    // Other programs show a dimension by its block only.
    odDbAddMissingDimensionBlocks(*this);
    format->write(*this, *stream, type, version, dxfPrecision);
}
