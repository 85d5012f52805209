/*
 * Streams local files into a multipart POST. addFile() opens and measures a file and keeps it open
 * in parts_; for a run, initCurl() creates the MIME form, curSetOptMethod() fills it from parts_,
 * libcurl pulls the bytes through readCallback(), and afterPerform() frees the form. The parts
 * stay, so the same files can be sent again. The form holds plain pointers to the parts, so they
 * must not be cleared while a transfer runs.
 */
#include "net/curl_http_upload.h"

#include "foundation/format.h"
#include "foundation/path_parts.h"
#include "foundation/text_conversion.h"

#include <cerrno>
#include <sys/stat.h>

CCurlHttpUpLoadPart::~CCurlHttpUpLoadPart() {
    if (file) std::fclose(file);
}

CCurlHttpUpLoad::CCurlHttpUpLoad() { CCurlHttpUpLoad::Init(); }

CCurlHttpUpLoad::CCurlHttpUpLoad(const char* url, const char* caFile, int32_t connectTimeoutMs, int32_t timeoutMs,
                                 bool verbose)
    : CCurlHttpBase(url, caFile, connectTimeoutMs, timeoutMs, verbose) {
    CCurlHttpUpLoad::Init();
}

CCurlHttpUpLoad::~CCurlHttpUpLoad() {
    // The order matters: a running transfer uses the form, and the form points at the parts.
    closeAndWaitUntilIdle();
    freeMime();
    clearParts();
}

void CCurlHttpUpLoad::Init() {
    mime_ = nullptr;
    listener_ = nullptr;
    userData_ = 0;
}

// The part enters parts_ only when every step succeeds; otherwise the list is unchanged and the
// part's destructor closes a file already opened. A missing file leaves the text "Err:open,2,"
// followed by its path.
bool CCurlHttpUpLoad::addFile(const std::wstring& fieldName, const std::wstring& filePath) {
    auto part = std::make_unique<CCurlHttpUpLoadPart>();
    part->filePath = filePath;
    part->fieldName = fieldName;
    part->upload = this;
    std::wstring failure;
    struct stat info {};
    if (GetFileNamePart(filePath, true).empty()) {
        failure = L"Err:filename empty,%d";
    } else if (!(part->file = std::fopen(W2Utf8(filePath).c_str(), "rb"))) {
        failure = FormatWString(L"Err:open,%d", errno);
    } else if (fstat(fileno(part->file), &info) != 0 || !S_ISREG(info.st_mode)) {
        failure = FormatWString(L"Err:open,%d", EISDIR);  // only a plain file's bytes are sent
    } else if (fseeko(part->file, 0, SEEK_END) != 0) {
        failure = FormatWString(L"Err:fseek,%d", errno);
    } else if (const off_t size = ftello(part->file); size < 0) {
        failure = L"Err:_ftelli64,-1";
    } else {
        part->fileSize = static_cast<uint64_t>(size);
        std::rewind(part->file);
        parts_.push_back(std::move(part));
        return true;
    }
    setErrorText(failure + L"," + filePath);
    return false;
}

void CCurlHttpUpLoad::clearParts() { parts_.clear(); }

bool CCurlHttpUpLoad::initCurl() {
    if (!CCurlHttpBase::initCurl()) return false;
    if (!mime_) mime_ = curl_mime_init(easyHandle());
    if (mime_) return true;
    setErrorText(L"Error:无法初始化mime,CCurlHttpUpLoad::initCurl");
    return false;
}

bool CCurlHttpUpLoad::curSetOptMethod() {
    for (const auto& part : parts_) {
        curl_mimepart* field = curl_mime_addpart(mime_);
        if (!field) {
            setErrorText(L"Err:curl_mime_addpart,return null");
            return false;
        }
        const std::string name = W2Utf8(part->fieldName);
        const std::string fileName = W2Utf8(GetFileNamePart(part->filePath, true));
        for (CURLcode code : {curl_mime_name(field, name.c_str()), curl_mime_filename(field, fileName.c_str()),
                              curl_mime_data_cb(field, static_cast<curl_off_t>(part->fileSize), &readCallback,
                                                &seekCallback, &freeCallback, part.get())}) {
            // All three calls have run, left to right, before the first code is checked.
            if (code != CURLE_OK) {
                raiseCurlError(code);
                return false;
            }
        }
        // An earlier run leaves the file at its end. rewind() also clears the end-of-file flag
        // that readCallback() tests.
        std::rewind(part->file);
        part->position = 0;
    }
    return setOption(CURLOPT_MIMEPOST, mime_);
}

bool CCurlHttpUpLoad::afterPerform(CURLcode code) {
    const bool answer = CCurlHttpBase::afterPerform(code);
    // If the filled form were kept, the next initCurl() would reuse it and curSetOptMethod() would
    // add the parts a second time.
    freeMime();
    return answer;
}

CCurlHttpBase& CCurlHttpUpLoad::reset() {
    CCurlHttpBase::reset();
    freeMime();
    clearTransferControl();
    return *this;
}

void CCurlHttpUpLoad::freeMime() {
    if (mime_) {
        curl_mime_free(mime_);
        mime_ = nullptr;
    }
}

size_t CCurlHttpUpLoad::readCallback(char* buffer, size_t size, size_t count, void* object) {
    auto* part = static_cast<CCurlHttpUpLoadPart*>(object);
    if (part->upload->isStopped()) return CURL_READFUNC_ABORT;
    const size_t read = std::fread(buffer, 1, size * count, part->file);
    // 0 tells libcurl that the part is complete, so a read error has to abort instead of ending
    // the part early.
    if (read == 0 && !std::feof(part->file)) return CURL_READFUNC_ABORT;
    const off_t position = ftello(part->file);
    if (position >= 0) part->position = static_cast<uint64_t>(position);
    CCurlHttpUpLoadInterface* listener = part->upload->listener_;
    // The listener is also asked about a read of 0 at the end of the file and must then answer 0.
    if (listener && listener->OnRead(part, read) != read) return CURL_READFUNC_ABORT;
    return read;
}

// Lets libcurl go back when it has to send a part again; position catches up at the next read.
int CCurlHttpUpLoad::seekCallback(void* object, curl_off_t offset, int origin) {
    auto* part = static_cast<CCurlHttpUpLoadPart*>(object);
    return fseeko(part->file, static_cast<off_t>(offset), origin) == 0 ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

// Nothing to release here: the files belong to parts_ and must stay open for another run.
void CCurlHttpUpLoad::freeCallback(void*) {}
