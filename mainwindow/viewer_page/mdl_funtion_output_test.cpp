// Save, save as, print and export of the page, with the files checked by tools of their own:
// file(1) for pictures, pdfinfo for PDFs, ezdxf for DXF and the independent reader for DWG.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/controller/file_pick.h"
#include "app/core/file_format.h"
#include "mainwindow/viewer_page/testing/page_fixture.h"
#include "mainwindow/viewer_page/viewer_command.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/gdiplus/print_dialog.h"
#include "platform/win32/file_dialog.h"
#include "platform/win32/message_box.h"
#include "testing/run_command.h"
#include "testing/samples.h"

namespace {

namespace fs = std::filesystem;

const wchar_t kSaved[] = L"保存成功！";
const wchar_t kFailed[] = L"保存失败！";

// Answers the save dialogs with a path typed by the user and the type chosen (1-based), or
// cancels them; queued answers go first, one per dialog shown.
class SaveDialogScope {
public:
    using Reply = std::optional<velmora::win32::FileDialogAnswer>;
    Reply answer;
    std::deque<Reply> queued;
    std::vector<velmora::win32::FileDialogRequest> requests;
    SaveDialogScope() {
        previous_ = velmora::win32::SetFileDialogResponder([this](const velmora::win32::FileDialogRequest& request) {
            requests.push_back(request);
            if (queued.empty()) return answer;
            Reply next = queued.front();
            queued.pop_front();
            return next;
        });
    }
    ~SaveDialogScope() { velmora::win32::SetFileDialogResponder(previous_); }
    void Answer(const fs::path& path, UINT type) { answer = Typed(path, type); }
    static velmora::win32::FileDialogAnswer Typed(const fs::path& path, UINT type) {
        return velmora::win32::FileDialogAnswer{{Utf82W(path.string())}, type};
    }

private:
    velmora::win32::FileDialogResponder previous_;
};

// Answers the message boxes with one button and keeps their texts.
class MessageBoxScope {
public:
    int button = IDNO;
    std::vector<std::wstring> texts;
    MessageBoxScope() {
        previous_ = velmora::win32::SetMessageBoxResponder([this](HWND, const std::wstring& text, const std::wstring&, UINT) {
            texts.push_back(text);
            return button;
        });
    }
    ~MessageBoxScope() { velmora::win32::SetMessageBoxResponder(previous_); }

private:
    velmora::win32::MessageBoxResponder previous_;
};

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The 1-based place of a save-as choice in the save dialog.
UINT SaveAsType(OdDb::SaveType type, OdDb::DwgVersion version) {
    const std::vector<CFileFormat> choices = GetSaveAsFormats(GetFormatTable());
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].save_type == type && choices[i].version == version) return UINT(i + 1);
    return 0;
}

std::string Describe(const fs::path& file) {
    return velmora::testing::RunCommand({"file", "--brief", file.string()}).output;
}

class PageOutputTest : public PageFixture {
protected:
    fs::path Out(const char* name) const { return env_.tempDir() / name; }
    SaveDialogScope dialogs;
};

TEST_F(PageOutputTest, PicturesAndPdfsAreWrittenUnderTheNameTheUserTyped) {
    const struct {
        bool pdf;
        const char* typed;
        UINT type;
        const char* written;
        const char* kind;
    } cases[] = {
        {false, "plan.PNG", 1, "plan.PNG", "PNG image data, 320 x 240"},
        {false, "plan", 2, "plan.jpg", "JPEG image data"},
        {false, "a.png", 2, "a.png.jpg", "JPEG image data"},
        {false, "b.Bmp", 3, "b.Bmp", "PC bitmap"},
        {true, "a.PDF", 1, "a.PDF", "PDF document"},
        {true, "c", 1, "c.pdf", "PDF document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        host.toasts.clear();
        dialogs.Answer(Out(c.typed), c.type);
        c.pdf ? module->ExportPdf() : module->SaveImage();
        EXPECT_EQ(host.toasts, std::vector<std::wstring>{kSaved});
        ASSERT_TRUE(fs::exists(Out(c.written)));
        EXPECT_NE(Describe(Out(c.written)).find(c.kind), std::string::npos) << Describe(Out(c.written));
        if (c.pdf) {
            EXPECT_EQ(drawing_test::InspectPdf(Out(c.written)).pages, 1);
        }
    }
    // The dialogs offered the types in order and started at the drawing's folder and name.
    const auto& picture = dialogs.requests.front();
    ASSERT_EQ(picture.types.size(), 3u);
    EXPECT_EQ(picture.types[0].name, L"PNG");
    EXPECT_EQ(picture.types[2].patterns, L"*.bmp");
    EXPECT_EQ(picture.fileName, L"page");
    EXPECT_EQ(fs::path(picture.folder), env_.tempDir());
    EXPECT_EQ(host.events.front(), 27);
}

// The name typed without its extension becomes an existing file once the type's extension is
// added: that file is asked about, kept when the user says no (the dialog opens again on it) and
// replaced only when they say yes. The drawing's own file is asked about like any other.
TEST_F(PageOutputTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    enum Operation { kSaveAs, kPicture, kPdf };
    const struct {
        Operation operation;
        const char* typed;
        UINT type;
        const char* existing;
        std::string written_kind;
    } cases[] = {
        {kSaveAs, "old", SaveAsType(OdDb::kDwg, OdDb::vAC15), "old.dwg", "AC1015"},
        {kSaveAs, "page", SaveAsType(OdDb::kDxf, OdDb::vAC32), "page.dxf", "AC1032"},
        {kPicture, "old", 1, "old.png", "PNG image data"},
        {kPdf, "old", 1, "old.pdf", "PDF document"},
    };
    MessageBoxScope boxes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.existing);
        const fs::path existing = Out(c.existing);
        if (c.operation != kSaveAs || c.typed != std::string("page")) WriteText(existing, "kept\n");
        const std::string before = Contents(existing);
        const auto run = [&] {
            switch (c.operation) {
                case kSaveAs: return module->SaveAs();
                case kPicture: return module->SaveImage();
                case kPdf: return module->ExportPdf();
            }
            return -2;
        };
        for (const int button : {IDNO, IDYES}) {
            host.toasts.clear();
            boxes.texts.clear();
            dialogs.requests.clear();
            boxes.button = button;
            dialogs.queued = {SaveDialogScope::Typed(Out(c.typed), c.type), std::nullopt};
            run();
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_NE(boxes.texts[0].find(L"“" + Utf82W(c.existing) + L"”已存在"), std::wstring::npos);
            if (button == IDNO) {
                EXPECT_EQ(Contents(existing), before);
                EXPECT_TRUE(host.toasts.empty());
                ASSERT_EQ(dialogs.requests.size(), 2u);
                EXPECT_EQ(dialogs.requests[1].fileName, Utf82W(c.existing));
                EXPECT_EQ(dialogs.requests[1].typeIndex, c.type);
                EXPECT_FALSE(dialogs.requests[1].options & FOS_OVERWRITEPROMPT);
            } else {
                EXPECT_EQ(dialogs.requests.size(), 1u);
                EXPECT_EQ(host.toasts, std::vector<std::wstring>{kSaved});
                const std::string now = c.operation == kSaveAs ? Contents(existing) : Describe(existing);
                EXPECT_NE(now.find(c.written_kind), std::string::npos) << now.substr(0, 200);
            }
        }
    }
    // A name that names no file yet is not asked about.
    boxes.texts.clear();
    dialogs.queued = {SaveDialogScope::Typed(Out("new"), 1)};
    module->ExportPdf();
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(fs::exists(Out("new.pdf")));
}

// A drawing opened from a PDF is never replaced by an export to PDF, under whatever name leads
// to it: the user is told, the dialog opens again and the file stays as it was.
TEST_F(PageOutputTest, AnExportNeverReplacesTheDrawingsOwnFile) {
    const fs::path source = Out("文字.pdf");
    fs::copy_file(velmora::testing::SourceTree() / "testdata/pdf/ezdxf-text.pdf", source);
    fs::create_symlink(source, Out("link.pdf"));
    CCadConsole opened;
    ASSERT_TRUE(opened.GetCadData()->OpenDrawing(Utf82W(source.string()), [](int) { return true; }, {}));
    host.current = &opened;
    const std::string before = Contents(source);
    MessageBoxScope boxes;
    boxes.button = IDYES;
    for (const char* typed : {"文字", "文字.pdf", "link.pdf", "link"}) {
        SCOPED_TRACE(typed);
        boxes.texts.clear();
        dialogs.requests.clear();
        dialogs.queued = {SaveDialogScope::Typed(Out(typed), 1), std::nullopt};
        module->ExportPdf();
        EXPECT_EQ(dialogs.requests.size(), 2u);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find(L"不能被替换"), std::wstring::npos);
        EXPECT_EQ(Contents(source), before);
        EXPECT_TRUE(fs::is_symlink(Out("link.pdf")));
    }
    EXPECT_TRUE(host.toasts.empty());
    EXPECT_EQ(dialogs.requests.front().fileName, L"文字");
    host.current = console.get();
}

TEST_F(PageOutputTest, AFailedOrCancelledExportIsNeverReportedAsSaved) {
    dialogs.Answer(Out("missing") / "plan.png", 1);
    module->SaveImage();
    dialogs.Answer(Out("missing") / "plan.pdf", 1);
    module->ExportPdf();
    EXPECT_EQ(host.toasts, (std::vector<std::wstring>{kFailed, kFailed}));
    dialogs.answer.reset();
    module->SaveImage();
    module->ExportPdf();
    EXPECT_EQ(host.toasts.size(), 2u);  // a cancelled dialog tells nothing
    EXPECT_EQ(host.events, (std::vector<int>{27, 26, 27, 26}));
}

TEST_F(PageOutputTest, PrintTellsWhatReallyHappened) {
    const fs::path printed = Out("printed.pdf");
    const struct {
        std::optional<fs::path> file;  // none: the user cancels
        std::vector<std::wstring> toasts;
    } cases[] = {
        {printed, {L"打印成功！"}},
        {std::nullopt, {}},
        {Out("missing") / "printed.pdf", {L"打印失败！"}},
    };
    for (const auto& c : cases) {
        host.toasts.clear();
        const auto previous = velmora::gdiplus::SetPrintDialogResponder([&](const PRINTDLGW& request) {
            // Print to file offers the drawing's name.
            EXPECT_EQ(std::wstring(request.lpszDocName ? request.lpszDocName : L""), L"page");
            velmora::gdiplus::PrintDialogAnswer answer;
            answer.print = c.file.has_value();
            if (c.file) answer.setup.outputFile = c.file->wstring();
            answer.setup.dpi = 150;
            return answer;
        });
        EXPECT_EQ(module->Print(), 0);
        velmora::gdiplus::SetPrintDialogResponder(previous);
        EXPECT_EQ(host.toasts, c.toasts);
    }
    EXPECT_EQ(drawing_test::InspectPdf(printed).pages, 1);
}

// The markup drawn on the page is in every saved file, in the version chosen.
TEST_F(PageOutputTest, SaveAsWritesEveryVersionWithTheMarkup) {
    page.onRefresh = [&](const CStatuFun& state) {
        if (state.current_command == ViewerCommandId::kSingleLine) {
            Pick(60, 60);
            Pick(200, 150);
        }
    };
    module->ExecuteCommand(ViewerCommandId::kSingleLine, 0);
    page.onRefresh = nullptr;
    ASSERT_EQ(ModelEntities(), 2);

    const std::vector<CFileFormat> choices = GetSaveAsFormats(GetFormatTable());
    ASSERT_EQ(choices.size(), 18u);
    std::vector<fs::path> dwgs;
    std::string dxfList;
    for (size_t i = 0; i < choices.size(); ++i) {
        const fs::path typed = Out(("saved" + std::to_string(i)).c_str());
        dialogs.Answer(typed, UINT(i + 1));
        ASSERT_EQ(module->SaveAs(), 0) << W2Utf8(console->GetCadData()->GetErrorText());
        const fs::path written = typed.string() + "." + W2Utf8(choices[i].extension);
        ASSERT_TRUE(fs::exists(written)) << written;
        if (choices[i].save_type == OdDb::kDwg)
            dwgs.push_back(written);
        else
            dxfList += "'" + written.string() + "',";
    }
    EXPECT_EQ(host.toasts, std::vector<std::wstring>(18, kSaved));
    EXPECT_FALSE(console->GetCadData()->IsModified());

    // ezdxf: each DXF's version and its two lines, the markup on its own layer.
    const std::string report = drawing_test::RunEzdxf(env_.tempDir(), R"(
for name in [)" + dxfList + R"(]:
    doc = ezdxf.readfile(name)
    lines = [e.dxf.layer for e in doc.modelspace() if e.dxftype() == 'LINE']
    print(doc.dxfversion, sorted(lines))
)", {});
    const char* versions[] = {"AC1032", "AC1027", "AC1024", "AC1021", "AC1018", "AC1015"};
    for (int round = 0; round < 2; ++round)
        for (const char* version : versions)
            EXPECT_NE(report.find(std::string(version) + " ['0', 'QmDrawLayer']"), std::string::npos)
                << version << "\n" << report;

    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    for (const auto& view : dwgio::testing::ReadWithIndependentDwgReader(dwgs)) {
        EXPECT_EQ(view.failure, "") << view.file;
        EXPECT_LT(view.error, dwgio::testing::kIndependentCritical) << view.file;
        EXPECT_EQ(view.entities.at("LINE"), 2) << view.file;
    }
}

// After a save as the drawing is the new file: the tab and history are told, and Ctrl+S writes
// the new file in its type and version while the original stays as it was.
TEST_F(PageOutputTest, CtrlSAfterSaveAsWritesTheNewFile) {
    const auto drawLine = [&](int x) {
        page.onRefresh = [&](const CStatuFun& state) {
            if (state.current_command == ViewerCommandId::kSingleLine) {
                Pick(x, 60);
                Pick(x + 100, 150);
            }
        };
        module->ExecuteCommand(ViewerCommandId::kSingleLine, 0);
        page.onRefresh = nullptr;
    };
    const fs::path original = Out("page.dxf");
    const std::string before = Contents(original);
    drawLine(40);
    dialogs.Answer(Out("copy"), SaveAsType(OdDb::kDwg, OdDb::vAC18));
    ASSERT_EQ(module->SaveAs(), kSaveDone);
    EXPECT_EQ(host.savedAs, std::vector<std::wstring>{Out("copy.dwg").wstring()});
    EXPECT_EQ(console->GetCadData()->GetFilePath(), Out("copy.dwg").wstring());

    drawLine(80);
    dialogs.answer.reset();
    EXPECT_EQ(module->SaveCurrentDrawing(), kSaveDone);
    EXPECT_EQ(dialogs.requests.size(), 1u);  // in place, without asking
    EXPECT_EQ(host.savedAs.size(), 1u);
    EXPECT_EQ(host.toasts, (std::vector<std::wstring>{kSaved, kSaved}));
    EXPECT_EQ(Contents(original), before);
    EXPECT_EQ(Contents(Out("copy.dwg")).substr(0, 6), "AC1018");

    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto views = dwgio::testing::ReadWithIndependentDwgReader({Out("copy.dwg")});
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].failure, "");
    EXPECT_EQ(views[0].entities.at("LINE"), 3);
}

// Ctrl+S while a command waits for its point: the command is stopped first and the drawing
// saved once it has returned, so the file holds no half-made markup.
TEST_F(PageOutputTest, SaveWhileACommandWaitsSavesAfterTheCommandHasStopped) {
    constexpr UINT kSave = WM_APP + 9;
    bool activeWhenAsked = false;
    velmora::win32::testing::Procedure saver = [&](HWND hwnd, UINT message, WPARAM w, LPARAM l) {
        if (message != kSave) return DefWindowProcW(hwnd, message, w, l);
        activeWhenAsked = console->IsCommandActive();
        module->SaveCurrentDrawing();
        return LRESULT(0);
    };
    const HWND keys = velmora::win32::testing::CreateTestWindow(&saver);
    page.onRefresh = [&](const CStatuFun& state) {
        if (state.current_command == ViewerCommandId::kSingleLine && page.shownCommands.size() == 1) {
            Pick(60, 60);  // the line has its start and waits for its end
            PostMessageW(keys, kSave, 0, 0);
        }
    };
    module->ExecuteCommand(ViewerCommandId::kSingleLine, 0);
    DestroyWindow(keys);
    EXPECT_TRUE(activeWhenAsked);
    EXPECT_FALSE(console->IsCommandActive());
    EXPECT_EQ(host.toasts, std::vector<std::wstring>{kSaved});
    const std::string report = drawing_test::RunEzdxf(env_.tempDir(), R"(
doc = ezdxf.readfile(sys.argv[1])
print(len(doc.modelspace()))
)", {(env_.tempDir() / "page.dxf").string()});
    EXPECT_EQ(report, "1\n");
}

// A drawing without a file type of its own asks where to save; cancelling tells nothing.
TEST_F(PageOutputTest, SavingADrawingWithoutFileTypeAsksAndMayBeCancelled) {
    ASSERT_TRUE(console->GetCadData()->NewDrawing());
    dialogs.answer.reset();
    EXPECT_EQ(module->SaveCurrentDrawing(), kSaveCancelled);
    EXPECT_TRUE(host.toasts.empty());
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(host.events, std::vector<int>{24});
}

}  // namespace
