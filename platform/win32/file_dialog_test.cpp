#include "platform/win32/file_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win32/test_window.h"
#include "platform/win32/wide_text.h"
#include "testing/temp_environment.h"

namespace velmora::win32 {
namespace {

// Releases a COM pointer at the end of a scope.
template <typename T>
struct Held {
    T* p = nullptr;
    ~Held() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
    T** operator&() { return &p; }
};

std::wstring NameOf(IShellItem* item, SIGDN form) {
    LPWSTR name = nullptr;
    if (FAILED(item->GetDisplayName(form, &name))) return L"<failed>";
    std::wstring copy = name;
    CoTaskMemFree(name);
    return copy;
}

class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }
    void TearDown() override {
        SetFileDialogResponder(previous_);
        CoUninitialize();
    }
    void Answer(FileDialogResponder responder) { SetFileDialogResponder(std::move(responder)); }

    velmora::testing::TempEnvironment env_;
    FileDialogResponder previous_ = SetFileDialogResponder(nullptr);
};

TEST(ComApartment, ClassesAreMadeOnlyInsideItAndAnswerForTheirWholeInterfaceChain) {
    Held<IFileOpenDialog> dialog;
    EXPECT_EQ(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(dialog.p, nullptr);

    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    ASSERT_EQ(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)), S_OK);
    Held<IFileDialog> base;
    Held<IUnknown> unknown;
    Held<IFileSaveDialog> wrong;
    EXPECT_EQ(dialog->QueryInterface(IID_PPV_ARGS(&base)), S_OK);
    EXPECT_EQ(dialog->QueryInterface(IID_PPV_ARGS(&unknown)), S_OK);
    EXPECT_EQ(dialog->QueryInterface(IID_PPV_ARGS(&wrong)), E_NOINTERFACE);
    EXPECT_EQ(wrong.p, nullptr);
    EXPECT_EQ(dialog->AddRef(), 4u);
    EXPECT_EQ(dialog->Release(), 3u);

    Held<IFileSaveDialog> save;
    EXPECT_EQ(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&save)), S_OK);
    Held<IFileOpenDialog> unknown_class;
    EXPECT_EQ(CoCreateInstance(IShellItem::kIid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&unknown_class)),
              REGDB_E_CLASSNOTREG);
    CoUninitialize();
}

TEST_F(FileDialogs, AnOpenDialogHandsItsSettingsToTheResponderAndReturnsEveryChosenFile) {
    const std::string folder = (env_.tempDir() / "图纸").string();
    std::filesystem::create_directories(folder);
    testing::Procedure procedure;
    const HWND owner = testing::CreateTestWindow(&procedure, WS_OVERLAPPEDWINDOW | WS_VISIBLE);

    Held<IFileOpenDialog> dialog;
    ASSERT_EQ(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)), S_OK);
    DWORD options = 0;
    dialog->GetOptions(&options);
    EXPECT_TRUE(options & FOS_FILEMUSTEXIST);
    dialog->SetOptions(options | FOS_ALLOWMULTISELECT | FOS_FORCEFILESYSTEM);
    Held<IShellItem> start;
    ASSERT_EQ(SHCreateItemFromParsingName(Utf8ToWide(folder).c_str(), nullptr, IID_PPV_ARGS(&start)), S_OK);
    Held<IShellItem> missing;
    EXPECT_EQ(SHCreateItemFromParsingName(L"/no/such/folder", nullptr, IID_PPV_ARGS(&missing)),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(dialog->SetFolder(start.p), S_OK);
    const COMDLG_FILTERSPEC types[] = {{L"All Support", L"*.dwg;*.dxf"}, {L"DWG", L"*.dwg"}, {L"DXF", L"*.dxf"}};
    ASSERT_EQ(dialog->SetFileTypes(3, types), S_OK);

    FileDialogRequest seen;
    bool owner_enabled = true;
    const std::wstring base = Utf8ToWide(folder) + L"/";
    Answer([&](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
        seen = request;
        owner_enabled = IsWindowEnabled(request.owner);
        return FileDialogAnswer{{base + L"a.dwg", base + L"b.dxf", base + L"c 三.dwg"}, 0};
    });
    ASSERT_EQ(dialog->Show(owner), S_OK);
    EXPECT_FALSE(seen.save);
    EXPECT_EQ(seen.owner, owner);
    EXPECT_EQ(seen.folder, Utf8ToWide(folder));
    EXPECT_EQ(seen.options, options | FOS_ALLOWMULTISELECT | FOS_FORCEFILESYSTEM);
    EXPECT_EQ(seen.types,
              (std::vector<FileType>{{L"All Support", L"*.dwg;*.dxf"}, {L"DWG", L"*.dwg"}, {L"DXF", L"*.dxf"}}));
    EXPECT_EQ(seen.typeIndex, 1u);
    EXPECT_FALSE(owner_enabled);
    EXPECT_TRUE(IsWindowEnabled(owner));

    Held<IShellItemArray> items;
    ASSERT_EQ(dialog->GetResults(&items), S_OK);
    DWORD count = 0;
    items->GetCount(&count);
    ASSERT_EQ(count, 3u);
    Held<IShellItem> third;
    ASSERT_EQ(items->GetItemAt(2, &third), S_OK);
    EXPECT_EQ(NameOf(third.p, SIGDN_FILESYSPATH), base + L"c 三.dwg");
    EXPECT_EQ(NameOf(third.p, SIGDN_NORMALDISPLAY), L"c 三.dwg");
    Held<IShellItem> beyond;
    EXPECT_EQ(items->GetItemAt(3, &beyond), E_INVALIDARG);
    Held<IShellItem> first;
    ASSERT_EQ(dialog->GetResult(&first), S_OK);
    EXPECT_EQ(NameOf(first.p, SIGDN_FILESYSPATH), base + L"a.dwg");
    DestroyWindow(owner);
}

TEST_F(FileDialogs, ASaveDialogReportsTheChosenPathAndTheOneBasedTypeIndex) {
    Held<IFileSaveDialog> dialog;
    ASSERT_EQ(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)), S_OK);
    const COMDLG_FILTERSPEC types[] = {{L"DWG", L"*.dwg"}, {L"DXF", L"*.dxf"}};
    dialog->SetFileTypes(2, types);
    dialog->SetFileName(L"平面图");
    EXPECT_EQ(dialog->SetFileTypeIndex(3), E_INVALIDARG);
    FileDialogRequest seen;
    Answer([&](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
        seen = request;
        return FileDialogAnswer{{L"/tmp/平面图.dxf"}, 2};
    });
    ASSERT_EQ(dialog->Show(nullptr), S_OK);
    EXPECT_TRUE(seen.save);
    EXPECT_EQ(seen.fileName, L"平面图");
    EXPECT_TRUE(seen.options & FOS_OVERWRITEPROMPT);
    UINT index = 0;
    dialog->GetFileTypeIndex(&index);
    EXPECT_EQ(index, 2u);
    Held<IShellItem> result;
    ASSERT_EQ(dialog->GetResult(&result), S_OK);
    EXPECT_EQ(NameOf(result.p, SIGDN_FILESYSPATH), L"/tmp/平面图.dxf");
}

TEST_F(FileDialogs, CancelledClosedOrUnansweredDialogsGiveNoResult) {
    Held<IFileOpenDialog> dialog;
    ASSERT_EQ(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)), S_OK);
    Held<IShellItem> item;
    EXPECT_EQ(dialog->GetResult(&item), E_UNEXPECTED);

    Answer([](const FileDialogRequest&) { return std::nullopt; });
    EXPECT_EQ(dialog->Show(nullptr), HRESULT_FROM_WIN32(ERROR_CANCELLED));

    // Closed from the program while the user is still choosing: the choice is not taken.
    constexpr HRESULT kRecalled = 100;
    Answer([&](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
        EXPECT_EQ(request.dialog->Close(kRecalled), S_OK);
        return FileDialogAnswer{{L"/tmp/a.dwg"}, 0};
    });
    EXPECT_EQ(dialog->Show(nullptr), kRecalled);
    Held<IShellItemArray> items;
    EXPECT_EQ(dialog->GetResults(&items), E_UNEXPECTED);
    EXPECT_EQ(dialog->Close(kRecalled), E_UNEXPECTED);

    // Nobody to answer and no desktop.
    Answer(nullptr);
    EXPECT_EQ(dialog->Show(nullptr), HRESULT_FROM_WIN32(ERROR_CANCELLED));
}

}  // namespace
}  // namespace velmora::win32
