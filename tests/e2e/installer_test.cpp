// The per-user installer as a user runs it: msiexec installs it without a word and
// without administrator rights into the local programs folder, the Start-menu shortcut
// starts the installed program, and removing it leaves nothing of it behind but the
// stored settings, also while the program runs; running it again puts back what was
// deleted by hand; a newer version replaces it and keeps the start with Windows.
// PERCHLING_MSI names the installer (the build's), PERCHLING_NEXT_MSI one of the same
// files as the next version.
#include "support/mascot_session.h"

#include <msi.h>
#include <msiquery.h>
#include <objbase.h>
#include <shlobj.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace e2e;

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kRunValue[] = L"Perchling";
// Where the installer keeps its components' own values.
const wchar_t kInstallerKey[] = L"Software\\Veltrano\\Perchling";
const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The program's commands that open its dialogs.
constexpr WORD kAboutCommand = 40002;
constexpr WORD kSettingsCommand = 40011;

// msiexec may take a while on a slow machine; the bound only limits a hung one.
constexpr int kInstallerWaits = 6;

class MsiHandle {
public:
    MsiHandle() = default;
    MsiHandle(const MsiHandle&) = delete;
    MsiHandle& operator=(const MsiHandle&) = delete;
    ~MsiHandle() {
        if (handle_ != 0) MsiCloseHandle(handle_);
    }
    MSIHANDLE* Out() { return &handle_; }
    MSIHANDLE Get() const { return handle_; }

private:
    MSIHANDLE handle_ = 0;
};

template <class Interface>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (pointer_ != nullptr) pointer_->Release();
    }
    void** Out() { return reinterpret_cast<void**>(&pointer_); }
    Interface* operator->() const { return pointer_; }

private:
    Interface* pointer_ = nullptr;
};

std::wstring RecordText(MSIHANDLE record, UINT field) {
    wchar_t text[1024] = {};
    DWORD chars = 1024;
    if (MsiRecordGetStringW(record, field, text, &chars) != ERROR_SUCCESS) return {};
    return text;
}

// The first field of each row the query gives from the package's tables.
std::vector<std::wstring> QueryPackage(const std::wstring& package, const wchar_t* query) {
    std::vector<std::wstring> rows;
    MsiHandle database;
    MsiHandle view;
    if (MsiOpenDatabaseW(package.c_str(), MSIDBOPEN_READONLY, database.Out()) != ERROR_SUCCESS ||
        MsiDatabaseOpenViewW(database.Get(), query, view.Out()) != ERROR_SUCCESS ||
        MsiViewExecute(view.Get(), 0) != ERROR_SUCCESS) {
        return rows;
    }
    for (;;) {
        MsiHandle record;
        if (MsiViewFetch(view.Get(), record.Out()) != ERROR_SUCCESS) break;
        rows.push_back(RecordText(record.Get(), 1));
    }
    return rows;
}

std::wstring PackageProperty(const std::wstring& package, const std::wstring& name) {
    const std::wstring query = L"SELECT `Value` FROM `Property` WHERE `Property`='" + name + L"'";
    const std::vector<std::wstring> rows = QueryPackage(package, query.c_str());
    return rows.empty() ? std::wstring() : rows.front();
}

// The long names of the files the package installs ("SHORT~1.TXT|long name.txt").
std::vector<std::wstring> PackageFiles(const std::wstring& package) {
    std::vector<std::wstring> names = QueryPackage(package, L"SELECT `FileName` FROM `File`");
    for (std::wstring& name : names) name = name.substr(name.find(L'|') + 1);
    return names;
}

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
    CoTaskMemFree(path);
    return folder;
}

bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

struct LinkTarget {
    bool read = false;
    std::wstring path;
    std::wstring workingDirectory;
};

LinkTarget ReadShortcut(const std::wstring& link) {
    LinkTarget target;
    ComRef<IShellLinkW> shellLink;
    ComRef<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                shellLink.Out())) ||
        FAILED(shellLink->QueryInterface(IID_IPersistFile, file.Out())) ||
        FAILED(file->Load(link.c_str(), STGM_READ))) {
        return target;
    }
    wchar_t text[MAX_PATH] = {};
    target.read = SUCCEEDED(shellLink->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH));
    target.path = text;
    text[0] = L'\0';
    shellLink->GetWorkingDirectory(text, MAX_PATH);
    target.workingDirectory = text;
    return target;
}

bool RunsOnWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The product's name in Windows Installer's record of it, from which Windows lists it
// among the installed programs.
std::optional<std::wstring> ListedName(const std::wstring& productCode) {
    wchar_t name[256] = {};
    DWORD chars = 256;
    if (MsiGetProductInfoW(productCode.c_str(), INSTALLPROPERTY_INSTALLEDPRODUCTNAME, name,
                           &chars) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(name);
}

// The name in the product's Uninstall key, which Wine's list of installed programs reads;
// Wine's msiexec writes it under the machine's key even for one user's product.
std::optional<std::wstring> UninstallEntryName(const std::wstring& productCode) {
    const std::wstring path = kUninstallKey + productCode;
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        wchar_t name[256] = {};
        DWORD size = sizeof name;
        if (RegGetValueW(root, path.c_str(), L"DisplayName", RRF_RT_REG_SZ, nullptr, name, &size) ==
            ERROR_SUCCESS) {
            return std::wstring(name);
        }
    }
    return std::nullopt;
}

// The icon file Windows Installer keeps for the product (ARPPRODUCTICON).
std::wstring ProductIcon(const std::wstring& productCode) {
    wchar_t path[MAX_PATH] = {};
    DWORD chars = MAX_PATH;
    if (MsiGetProductInfoW(productCode.c_str(), INSTALLPROPERTY_PRODUCTICON, path, &chars) !=
        ERROR_SUCCESS) {
        return {};
    }
    return path;
}

// A value of the product's Uninstall key, wherever the installer service wrote it.
template <class Value>
std::optional<Value> UninstallEntryValue(const std::wstring& productCode, const wchar_t* name) {
    const std::wstring path = kUninstallKey + productCode;
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        if constexpr (std::is_same_v<Value, DWORD>) {
            DWORD value = 0;
            DWORD size = sizeof value;
            if (RegGetValueW(root, path.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
                ERROR_SUCCESS) {
                return value;
            }
        } else {
            wchar_t text[MAX_PATH + 8] = {};
            DWORD size = sizeof text;
            if (RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) ==
                ERROR_SUCCESS) {
                return Value(text);
            }
        }
    }
    return std::nullopt;
}

// An installer and the product it installs.
struct Package {
    std::wstring path;
    std::wstring productCode;
};

std::optional<Package> PackageNamedBy(const char* variable) {
    const char* path = std::getenv(variable);
    if (path == nullptr) return std::nullopt;
    Package package{WindowsPath(path), {}};
    package.productCode = PackageProperty(package.path, L"ProductCode");
    return package;
}

bool Installed(const Package& package) {
    return MsiQueryProductStateW(package.productCode.c_str()) == INSTALLSTATE_DEFAULT;
}

// msiexec with the arguments and no user interface; its exit code.
DWORD RunInstaller(const std::wstring& arguments) {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    ChildProcess msiexec;
    if (!msiexec.Start(std::wstring(system) + L"\\msiexec.exe", arguments + L" /qn")) {
        return GetLastError();
    }
    for (int wait = 0; wait < kInstallerWaits && !msiexec.WaitForExit(); ++wait) {
    }
    return msiexec.ExitCode().value_or(WAIT_TIMEOUT);
}

DWORD Install(const Package& package) { return RunInstaller(L"/i \"" + package.path + L"\""); }
DWORD Uninstall(const Package& package) { return RunInstaller(L"/x \"" + package.path + L"\""); }

class Installer : public MascotSession {
protected:
    void SetUp() override {
        const std::optional<Package> release = PackageNamedBy("PERCHLING_MSI");
        if (!release) GTEST_SKIP() << "PERCHLING_MSI is not set: run through CTest";
        release_ = *release;
        ASSERT_FALSE(release_.productCode.empty()) << "cannot read " << Narrow(release_.path);
        next_ = PackageNamedBy("PERCHLING_NEXT_MSI");
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        comStarted_ = true;
        MascotSession::SetUp();
        programs_ = KnownFolder(FOLDERID_LocalAppData) + L"\\Programs\\";
        folder_ = programs_ + L"Perchling\\";
        shortcut_ = KnownFolder(FOLDERID_Programs) + L"\\Perchling.lnk";
        RemoveLeftovers();
        programsExisted_ = FileExists(programs_);
    }

    void TearDown() override {
        if (release_.productCode.empty()) return;
        RemoveLeftovers();
        MascotSession::TearDown();
        if (comStarted_) CoUninitialize();
    }

    std::wstring InstalledProgram() const { return folder_ + L"perchling.exe"; }

    // Expects the whole product in place after an install: the package's files in the
    // user's programs folder, the shortcut and an entry in the list of programs.
    void ExpectInstalled(const Package& package, Where where = Where::current()) {
        CallerTrace trace(where);
        EXPECT_TRUE(Installed(package)) << "Windows Installer does not know the product";
        EXPECT_EQ(ListedName(package.productCode).value_or(L"(none)"), L"Perchling");
        if (RunsOnWine()) {
            EXPECT_EQ(UninstallEntryName(package.productCode).value_or(L"(none)"), L"Perchling");
        }
        const std::vector<std::wstring> files = PackageFiles(package.path);
        for (const wchar_t* name : {L"perchling.exe", L"ledgewatch.cfg", L"guide-ja.txt",
                                    L"guide-en.txt"}) {
            EXPECT_NE(std::find(files.begin(), files.end(), name), files.end())
                << "the package lacks " << Narrow(name);
        }
        for (const std::wstring& name : files) {
            EXPECT_TRUE(FileExists(folder_ + name)) << "not installed: " << Narrow(folder_ + name);
        }
        EXPECT_TRUE(FileExists(shortcut_)) << "no shortcut " << Narrow(shortcut_);
        ExpectListedWithIconAndSize(package, files);
    }

    // The entry in the list of programs shows the program's icon and the files' size: the
    // icon Windows Installer keeps for the product, and the size the package states
    // (ARPSIZE, in KB, at least what its files take). Where the service writes an Uninstall
    // key of its own (Wine), that key shows them too: the installed program's icon, found
    // in it, and the same size.
    void ExpectListedWithIconAndSize(const Package& package, const std::vector<std::wstring>& files) {
        const std::wstring icon = ProductIcon(package.productCode);
        EXPECT_TRUE(!icon.empty() && FileExists(icon)) << "no product icon: " << Narrow(icon);
        if (!icon.empty()) {
            // Its removal takes the icon and the folder kept for it.
            icons_.push_back(icon);
            icons_.push_back(icon.substr(0, icon.rfind(L'\\')));
        }
        uint64_t bytes = 0;
        for (const std::wstring& name : files) {
            WIN32_FILE_ATTRIBUTE_DATA data = {};
            if (GetFileAttributesExW((folder_ + name).c_str(), GetFileExInfoStandard, &data)) {
                bytes += (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
            }
        }
        const std::wstring stated = PackageProperty(package.path, L"ARPSIZE");
        const uint64_t kilobytes = std::wcstoull(stated.c_str(), nullptr, 10);
        EXPECT_GE(kilobytes * 1024, bytes) << "ARPSIZE " << Narrow(stated);
        EXPECT_LT(kilobytes * 1024, bytes + 1024) << "ARPSIZE " << Narrow(stated);
        if (!UninstallEntryName(package.productCode)) return;
        EXPECT_EQ(UninstallEntryValue<DWORD>(package.productCode, L"EstimatedSize").value_or(0),
                  kilobytes);
        const std::wstring displayIcon =
            UninstallEntryValue<std::wstring>(package.productCode, L"DisplayIcon").value_or(L"");
        EXPECT_TRUE(SamePath(displayIcon, InstalledProgram() + L",0")) << Narrow(displayIcon);
        EXPECT_GE(ExtractIconExW(InstalledProgram().c_str(), -1, nullptr, nullptr, 0), 1u)
            << "no icon in the installed program";
    }

    // Starts the installed program as its shortcut does; its mascot once shown.
    HWND StartInstalled(ChildProcess& program, Where where = Where::current()) {
        CallerTrace trace(where);
        const LinkTarget target = ReadShortcut(shortcut_);
        EXPECT_TRUE(target.read) << "cannot read " << Narrow(shortcut_);
        EXPECT_TRUE(SamePath(target.path, InstalledProgram())) << "target " << Narrow(target.path);
        if (!program.Start(target.path, L"", target.workingDirectory.c_str())) {
            ADD_FAILURE() << "cannot start " << Narrow(target.path) << " in "
                          << Narrow(target.workingDirectory);
            return nullptr;
        }
        HWND mascot = WaitForMascot(program);
        EXPECT_NE(mascot, nullptr) << "the installed program shows no mascot";
        return mascot;
    }

    // The program's folder and everything in it, as the user deletes it (a folder that is
    // not there counts as deleted).
    bool DeleteFolderByHand() const {
        if (!FileExists(folder_)) return true;
        const std::wstring from = folder_.substr(0, folder_.size() - 1) + L'\0';  // two ends
        SHFILEOPSTRUCTW remove = {};
        remove.wFunc = FO_DELETE;
        remove.pFrom = from.c_str();
        remove.fFlags = FOF_NO_UI;
        return SHFileOperationW(&remove) == 0 && !FileExists(folder_);
    }

    // The installed program's /CHECK, its box answered.
    void CheckPack(Where where = Where::current()) {
        CallerTrace trace(where);
        ChildProcess check;
        ASSERT_TRUE(check.Start(InstalledProgram(), L"/CHECK", folder_.c_str()));
        const bool answered = WaitFor([&] {
            if (!check.Running()) return true;
            HWND box = FindProcessWindow(check.Id(), L"#32770");
            if (box == nullptr || !IsWindowVisible(box)) return false;
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        });
        EXPECT_TRUE(answered) << "/CHECK showed no box";
        EXPECT_TRUE(check.WaitForExit()) << "/CHECK did not end";
    }

    // The program ended by the installer as by its own Exit: with code 0.
    static void ExpectEnded(ChildProcess& program, Where where = Where::current()) {
        CallerTrace trace(where);
        EXPECT_FALSE(program.Running()) << "the installer left the program running";
        ASSERT_TRUE(program.WaitForExit()) << "perchling.exe did not end";
        EXPECT_EQ(program.ExitCode().value_or(0xFFFFFFFFu), 0u);
    }

    // ... and nothing of any version after a removal.
    void ExpectRemoved(Where where = Where::current()) {
        CallerTrace trace(where);
        for (const Package* package : Packages()) {
            EXPECT_FALSE(Installed(*package)) << "Windows Installer still knows "
                                              << Narrow(package->productCode);
            EXPECT_FALSE(ListedName(package->productCode).has_value() ||
                         UninstallEntryName(package->productCode).has_value())
                << "still in the list of programs: " << Narrow(package->productCode);
        }
        EXPECT_FALSE(FileExists(folder_)) << "left behind: " << Narrow(folder_);
        if (!programsExisted_) {
            EXPECT_FALSE(FileExists(programs_)) << "left behind: " << Narrow(programs_);
        }
        EXPECT_FALSE(FileExists(shortcut_)) << "left behind: " << Narrow(shortcut_);
        EXPECT_FALSE(KeyExists(kInstallerKey)) << "left behind: HKCU\\" << Narrow(kInstallerKey);
        for (const std::wstring& icon : icons_) {
            EXPECT_FALSE(FileExists(icon)) << "left behind: " << Narrow(icon);
        }
    }

    // The stored settings of a user who saved them, as the program writes them.
    static void PutSettings() {
        PutDword(kApplication, L"HomeChecked", 1);
        PutDword(kConfig, L"SaveStatus", 1);
    }

    static void ExpectSettingsKept(Where where = Where::current()) {
        CallerTrace trace(where);
        EXPECT_EQ(ReadDword(kApplication, L"HomeChecked").value_or(0), 1u);
        EXPECT_EQ(ReadDword(kConfig, L"SaveStatus").value_or(0), 1u);
    }

    Package release_;
    std::optional<Package> next_;  // the same files as the next version
    std::wstring programs_;        // the user's local programs folder
    std::wstring folder_;          // the program's folder in it
    std::wstring shortcut_;
    std::vector<std::wstring> icons_;  // what Windows Installer kept for the products' icons

private:
    std::vector<const Package*> Packages() const {
        std::vector<const Package*> packages = {&release_};
        if (next_) packages.push_back(&*next_);
        return packages;
    }

    // What an earlier, broken run may have left: a product, the Run value.
    void RemoveLeftovers() {
        for (const Package* package : Packages()) {
            if (Installed(*package)) Uninstall(*package);
        }
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue);
    }

    bool comStarted_ = false;
    bool programsExisted_ = false;
};

TEST_F(Installer, InstallsStartsFromTheShortcutAndUninstallsLeavingOnlyTheSettings) {
    ASSERT_EQ(Install(release_), 0u) << "msiexec /i failed";
    ExpectInstalled(release_);

    ChildProcess program;
    HWND mascot = StartInstalled(program);
    ASSERT_NE(mascot, nullptr);
    ExitThroughCommand(program, mascot);
    // The one file the program writes beside itself, which the removal takes too.
    CheckPack();
    ASSERT_TRUE(FileExists(folder_ + L"perchling-check.txt")) << "/CHECK wrote no report";

    // Start with Windows as the program writes it, and settings the user saved.
    PutString(kRunKey, kRunValue, L"\"" + InstalledProgram() + L"\"");
    PutSettings();
    ASSERT_EQ(Uninstall(release_), 0u) << "msiexec /x failed";
    ExpectRemoved();
    EXPECT_FALSE(ValueExists(kRunKey, kRunValue)) << "the Run value is left behind";
    ExpectSettingsKept();
}

// Removing the product while the program runs ends the program first, as its Exit does,
// and then leaves nothing behind; another copy of the program (the session's, started
// first, so the installed one is the second instance) runs on. Deleted by hand after
// that, the folder comes back whole with the next install.
TEST_F(Installer, UninstallingWhileTheProgramRunsEndsItAndAReinstallPutsEverythingBack) {
    ChildProcess& other = Start();
    ASSERT_NE(WaitForMascot(other), nullptr) << "the session's copy shows no mascot";
    ASSERT_EQ(Install(release_), 0u) << "msiexec /i failed";
    ChildProcess program;
    ASSERT_NE(StartInstalled(program), nullptr);

    ASSERT_EQ(Uninstall(release_), 0u) << "msiexec /x failed";
    ExpectEnded(program);
    ExpectRemoved();
    EXPECT_TRUE(other.Running()) << "the installer ended a copy it does not hold";

    // What a user does after a removal that left files: the folder deleted by hand
    // (nothing to delete once the removal left nothing).
    ASSERT_TRUE(DeleteFolderByHand());
    ASSERT_EQ(Install(release_), 0u) << "msiexec /i after the removal failed";
    ExpectInstalled(release_);
    ChildProcess again;
    HWND mascot = StartInstalled(again);
    ASSERT_NE(mascot, nullptr);
    ExitThroughCommand(again, mascot);
}

// A dialog of the program open does not keep it from ending as the removal asks.
TEST_F(Installer, UninstallingEndsTheProgramWithItsDialogOpen) {
    struct Case {
        const char* what;
        WORD command;
    };
    for (const Case& c : {Case{"Settings", kSettingsCommand}, Case{"About", kAboutCommand}}) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Install(release_), 0u) << "msiexec /i failed";
        ChildProcess program;
        HWND mascot = StartInstalled(program);
        ASSERT_NE(mascot, nullptr);
        PostCommand(mascot, c.command);
        ASSERT_NE(WaitForDialog(program.Id()), nullptr) << "the dialog did not open";

        ASSERT_EQ(Uninstall(release_), 0u) << "msiexec /x failed";
        ExpectEnded(program);
        ExpectRemoved();
    }
}

// Running the installer of the installed version again repairs it: what was deleted by
// hand comes back (the whole folder, or the program alone), and a running copy ends
// first so that its file can be written. Wine's msiexec puts missing files back on such
// a run by itself; Windows does only when the run is a repair, which the package asks
// for (installer_tables reads the condition for this run).
TEST_F(Installer, RunningTheInstallerAgainPutsBackWhatWasDeletedByHand) {
    ASSERT_EQ(Install(release_), 0u) << "msiexec /i failed";
    struct Case {
        const char* what;
        bool folder;  // the whole folder, else the program alone
    };
    for (const Case& c : {Case{"the folder deleted", true}, Case{"the program deleted", false}}) {
        SCOPED_TRACE(c.what);
        if (c.folder) {
            ASSERT_TRUE(DeleteFolderByHand());
        } else {
            ASSERT_TRUE(DeleteFileW(InstalledProgram().c_str()));
        }
        ASSERT_FALSE(FileExists(InstalledProgram()));
        ASSERT_EQ(Install(release_), 0u) << "msiexec /i of the installed version failed";
        ExpectInstalled(release_);
    }

    ChildProcess program;
    ASSERT_NE(StartInstalled(program), nullptr);
    ASSERT_EQ(Install(release_), 0u) << "msiexec /i while the program runs failed";
    ExpectEnded(program);
    ExpectInstalled(release_);
    ASSERT_EQ(Uninstall(release_), 0u) << "msiexec /x failed";
    ExpectRemoved();
}

// The Run value is the removed copy's only when it names that copy, however spelled; a
// value naming another copy of the program (here the session's) stays with that copy.
TEST_F(Installer, RemovesTheRunValueOnlyWhenItNamesTheInstalledCopy) {
    struct Case {
        const char* what;
        std::wstring command;
        bool removed;
    };
    std::wstring upperCase = InstalledProgram();
    CharUpperW(upperCase.data());
    const Case cases[] = {
        {"unquoted, in other case", upperCase, true},
        {"quoted, with an argument", L"\"" + InstalledProgram() + L"\" /DEFAULT", true},
        {"another copy", L"\"" + ProgramCopy() + L"\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Install(release_), 0u) << "msiexec /i failed";
        PutString(kRunKey, kRunValue, c.command);
        ASSERT_EQ(Uninstall(release_), 0u) << "msiexec /x failed";
        ExpectRemoved();
        EXPECT_EQ(ReadString(kRunKey, kRunValue).has_value(), !c.removed);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue);
    }
}

// A newer version takes the older one's place, ending the older one's running copy
// first, and keeps the start with Windows, which is the user's; the older one cannot
// come back over it. (Wine's msiexec removes the older version in a run of its own that
// does not know it is part of an upgrade, so there the value goes with the older version
// and the newer one writes it back; on Windows it never goes.)
TEST_F(Installer, ANewerVersionReplacesTheOlderAndKeepsTheRunValue) {
    if (!next_) GTEST_SKIP() << "PERCHLING_NEXT_MSI is not set: run through CTest";
    ASSERT_FALSE(next_->productCode.empty()) << "cannot read " << Narrow(next_->path);
    ASSERT_NE(next_->productCode, release_.productCode);
    ASSERT_EQ(Install(release_), 0u) << "msiexec /i failed";
    const std::wstring command = L"\"" + InstalledProgram() + L"\"";
    PutString(kRunKey, kRunValue, command);
    ChildProcess program;
    ASSERT_NE(StartInstalled(program), nullptr);

    ASSERT_EQ(Install(*next_), 0u) << "msiexec /i of the newer version failed";
    ExpectEnded(program);
    EXPECT_FALSE(Installed(release_)) << "the older version is still installed";
    ExpectInstalled(*next_);
    EXPECT_EQ(ReadString(kRunKey, kRunValue).value_or(L"(none)"), command);
    EXPECT_NE(Install(release_), 0u) << "the older version went in over the newer";
    EXPECT_TRUE(Installed(*next_));
    EXPECT_FALSE(Installed(release_));
    EXPECT_EQ(ReadString(kRunKey, kRunValue).value_or(L"(none)"), command);

    ASSERT_EQ(Uninstall(*next_), 0u) << "msiexec /x failed";
    ExpectRemoved();
    EXPECT_FALSE(ValueExists(kRunKey, kRunValue)) << "the Run value is left behind";
}

}  // namespace
