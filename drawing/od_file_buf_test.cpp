#include "drawing/od_file_buf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drawing/ex_system_services.h"
#include "testing/child_process.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;
using velmora::testing::ChildHelperPath;
using velmora::testing::ChildProcess;

class FileBufTest : public ::testing::Test {
protected:
    OdString path(const char* name) const { return OdString(std::string_view((env_.tempDir() / name).string())); }
    void writeFile(const char* name, const std::string& bytes) const {
        std::ofstream(env_.tempDir() / name, std::ios::binary) << bytes;
    }
    uint64_t sizeOnDisk(const char* name) const { return fs::file_size(env_.tempDir() / name); }
    std::string contentOf(const char* name) const {
        std::ifstream in(env_.tempDir() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    OdSmartPtr<OdRdFileBuf> openRead(const OdString& name, uint32_t disposition = Oda::kOpenExisting,
                                     uint32_t share = kShareDenyNone) {
        auto stream = OdSmartPtr<OdRdFileBuf>(new OdRxObjectImpl<OdRdFileBuf>(), kOdRxObjAttach);
        stream->open(name, share, Oda::kFileRead, disposition);
        return stream;
    }
    OdSmartPtr<OdWrFileBuf> openWrite(const OdString& name, uint32_t share = kShareDenyNone) {
        auto stream = OdSmartPtr<OdWrFileBuf>(new OdRxObjectImpl<OdWrFileBuf>(), kOdRxObjAttach);
        stream->open(name, share, Oda::kFileRead | Oda::kFileWrite, Oda::kCreateAlways);
        return stream;
    }

    velmora::testing::TempEnvironment env_;
    OdStaticRxObject<ExSystemServices> services_;
};

OdResult codeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const OdError& error) {
        return error.code();
    }
    return eOk;
}

TEST_F(FileBufTest, OpenFailuresRaiseTheFileErrors) {
    writeFile("present.dwg", "x");
    struct Case {
        const char* what;
        std::function<void()> open;
        OdResult code;
    };
    std::vector<Case> cases = {
        {"missing file", [&] { openRead(path("missing.dwg")); }, eFileNotFound},
        {"empty name", [&] { openRead(OdString()); }, eNoFileName},
        {"read stream with write access",
         [&] {
             OdRxObjectImpl<OdRdFileBuf> stream;
             stream.open(path("present.dwg"), kShareDenyNone, Oda::kFileWrite, Oda::kOpenExisting);
         },
         eCantOpenFile},
        {"write stream with read access only",
         [&] {
             OdRxObjectImpl<OdWrFileBuf> stream;
             stream.open(path("present.dwg"), kShareDenyNone, Oda::kFileRead, Oda::kOpenExisting);
         },
         eCantOpenFile},
        {"a folder", [&] { openWrite(OdString(std::string_view(env_.tempDir().string()))); }, eFileAccessErr},
    };
    for (const Case& c : cases) EXPECT_EQ(codeOf(c.open), c.code) << c.what;

    try {
        openRead(path("missing.dwg"));
        FAIL();
    } catch (const OdError& error) {
        EXPECT_NE(error.description().str().find(L"missing.dwg"), std::wstring::npos);
    }
}

TEST_F(FileBufTest, ShareModesHoldAgainstAnotherProcess) {
    writeFile("shared.dwg", "drawing");
    {
        // The other process holds the file without sharing: our open is a sharing violation.
        ChildProcess child({"open-file", (env_.tempDir() / "shared.dwg").string(), "0"});
        ASSERT_EQ(child.ReadLine(), "opened");
        try {
            openRead(path("shared.dwg"));
            FAIL() << "opened a file held without sharing";
        } catch (const OdError& error) {
            EXPECT_EQ(error.code(), eFileSharingViolation);
            EXPECT_NE(error.description().str().find(L"shared.dwg"), std::wstring::npos);
        }
        child.CloseInput();
        child.Wait();
    }
    // We deny writing: the other process cannot open the file for writing, but reads it.
    auto stream = openRead(path("shared.dwg"), Oda::kOpenExisting, kShareDenyWrite);
    EXPECT_EQ(stream->getShareMode(), kShareDenyWrite);
    ChildProcess writer({"open-file", (env_.tempDir() / "shared.dwg").string(), "3"});
    EXPECT_EQ(writer.ReadLine(), "error 32");
    writer.CloseInput();
    writer.Wait();
}

TEST_F(FileBufTest, ReadStreamServesReadsAndSeeksFromItsCopy) {
    writeFile("data.bin", "0123456789");
    auto stream = openRead(path("data.bin"));
    ASSERT_TRUE(stream->isInMemory());
    EXPECT_EQ(stream->length(), 10u);
    EXPECT_EQ(stream->fileName(), path("data.bin"));
    EXPECT_EQ(stream->getByte(), '0');
    char four[4];
    stream->getBytes(four, 4);
    EXPECT_EQ(std::string(four, 4), "1234");
    EXPECT_EQ(stream->seek(-2, OdDb::kSeekFromEnd), 8u);
    EXPECT_EQ(codeOf([&] { stream->getBytes(four, 4); }), eEndOfFile);
    EXPECT_EQ(codeOf([&] { stream->seek(-1, OdDb::kSeekFromStart); }), eFileInternalErr);
    EXPECT_EQ(stream->seek(10, OdDb::kSeekFromEnd), 20u);
    EXPECT_EQ(codeOf([&] { stream->getByte(); }), eEndOfFile);
    EXPECT_EQ(codeOf([&] { stream->putByte(1); }), eFileWriteError);
    EXPECT_EQ(codeOf([&] { stream->truncate(); }), eFileWriteError);

    stream->seek(3, OdDb::kSeekFromStart);
    OdMemoryStreamPtr copy = OdMemoryStream::createNew();
    stream->copyDataTo(copy.get(), 2, 6);
    EXPECT_EQ(std::string(copy->data().begin(), copy->data().end()), "2345");
    EXPECT_EQ(stream->tell(), 3u);
    EXPECT_EQ(codeOf([&] { stream->copyDataTo(copy.get(), 2, 11); }), eEndOfFile);
    EXPECT_EQ(codeOf([&] { stream->copyDataTo(nullptr, 0, 0); }), eNullObjectPointer);

    // a reader takes the rest of the file where it lies
    uint64_t size = 0;
    const uint8_t* rest = stream->bytesInMemory(size);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rest), size), "3456789");
    stream->seek(0, OdDb::kSeekFromEnd);
    EXPECT_EQ(stream->bytesInMemory(size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(FileBufTest, EmptyAndNewFilesAreReadDirectly) {
    writeFile("empty.dwg", "");
    auto empty = openRead(path("empty.dwg"));
    EXPECT_FALSE(empty->isInMemory());
    EXPECT_TRUE(empty->isEof());
    EXPECT_EQ(codeOf([&] { empty->getByte(); }), eEndOfFile);
    uint64_t size = 1;
    EXPECT_EQ(empty->bytesInMemory(size), nullptr);
    EXPECT_EQ(size, 0u);

    auto created = openRead(path("new.dwg"), Oda::kOpenAlways);
    EXPECT_FALSE(created->isInMemory());
    EXPECT_TRUE(fs::exists(env_.tempDir() / "new.dwg"));
    EXPECT_EQ(created->length(), 0u);
}

TEST_F(FileBufTest, WritesAreBufferedInBlocksOf8192Bytes) {
    auto stream = openWrite(path("out.dwg"));
    for (int i = 0; i < 8192; ++i) stream->putByte(static_cast<uint8_t>(i));
    EXPECT_EQ(stream->bufferedCount(), 8192u);
    EXPECT_EQ(sizeOnDisk("out.dwg"), 0u);
    stream->putByte(0xAA);
    EXPECT_EQ(sizeOnDisk("out.dwg"), 8192u);
    EXPECT_EQ(stream->bufferedCount(), 1u);
    EXPECT_EQ(stream->tell(), 8193u);
    EXPECT_EQ(stream->length(), 8193u);
    stream->close();
    EXPECT_EQ(sizeOnDisk("out.dwg"), 8193u);
    EXPECT_TRUE(stream->fileName().isEmpty());
}

TEST_F(FileBufTest, LargeWritesBypassTheBufferInOrder) {
    auto stream = openWrite(path("big.dwg"));
    std::string head(100, 'h'), body(10000, 'b');
    stream->putBytes(head.data(), 100);
    EXPECT_EQ(stream->tell(), 100u);
    EXPECT_EQ(stream->length(), 100u);
    stream->putBytes(body.data(), 10000);
    EXPECT_EQ(stream->bufferedCount(), 0u);
    EXPECT_EQ(contentOf("big.dwg"), head + body);

    // Seeking writes out the buffer first; a copy from the file leaves the stream at its end.
    stream->putBytes("tail", 4);
    stream->seek(0, OdDb::kSeekFromStart);
    OdMemoryStreamPtr copy = OdMemoryStream::createNew();
    stream->copyDataTo(copy.get(), 98, 102);
    EXPECT_EQ(std::string(copy->data().begin(), copy->data().end()), "hhbb");
    EXPECT_EQ(stream->tell(), 102u);
    stream->close();
    EXPECT_EQ(sizeOnDisk("big.dwg"), 10104u);
}

TEST_F(FileBufTest, FailedFinalWriteIsReportedByClose) {
    auto stream = OdSmartPtr<OdWrFileBuf>(new OdRxObjectImpl<OdWrFileBuf>(), kOdRxObjAttach);
    stream->open(L"/dev/full", kShareDenyNone, Oda::kFileWrite, Oda::kOpenExisting);
    stream->putBytes("lost", 4);
    EXPECT_EQ(codeOf([&] { stream->close(); }), eFileWriteError);
    EXPECT_TRUE(stream->fileName().isEmpty());
}

TEST_F(FileBufTest, BufferWhoseWriteFailedIsNotWrittenAgainAtClose) {
    auto stream = OdSmartPtr<OdWrFileBuf>(new OdRxObjectImpl<OdWrFileBuf>(), kOdRxObjAttach);
    stream->open(L"/dev/full", kShareDenyNone, Oda::kFileWrite, Oda::kOpenExisting);
    stream->putBytes("kept", 4);
    std::string large(9000, 'x');
    EXPECT_EQ(codeOf([&] { stream->putBytes(large.data(), 9000); }), eFileWriteError);
    EXPECT_EQ(codeOf([&] { stream->close(); }), eOk);
}

TEST_F(FileBufTest, CreateFileChoosesTheStreamByAccess) {
    writeFile("kind.dwg", "abc");
    OdStreamBufPtr reader = services_.createFile(path("kind.dwg"), Oda::kFileRead);
    EXPECT_NE(dynamic_cast<OdRdFileBuf*>(reader.get()), nullptr);
    reader.release();
    OdStreamBufPtr both = services_.createFile(path("kind.dwg"), Oda::FileAccessMode(Oda::kFileRead | Oda::kFileWrite),
                                               Oda::FileShareMode(kShareDenyReadWrite), Oda::kCreateAlways);
    EXPECT_NE(dynamic_cast<OdWrFileBuf*>(both.get()), nullptr);
    EXPECT_EQ(codeOf([&] { services_.createFile(OdString(), Oda::kFileRead); }), eNoFileName);
    EXPECT_EQ(codeOf([&] { services_.createFile(path("nothing.dwg"), Oda::kFileRead); }), eFileNotFound);
}

}  // namespace
