// The user's characters folder with the real perchling.exe: a pack folder dropped on the
// mascot is installed into a folder of its own there and its character shown; the
// menu's "Open characters folder" makes the folder. Every run of the program here takes
// the registry lock, so no other run sees the packs this one installs; the folder is
// removed before and after.
#include "support/keyed_pictures.h"
#include "support/mascot_session.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace e2e;

constexpr WORD kOpenFolderCommand = 40034;

std::wstring RoamingFolder() {
    wchar_t* path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path)) && path != nullptr) {
        folder = path;
    }
    CoTaskMemFree(path);
    return folder;
}

// A drop as the shell hands one over: a DROPFILES header and the wide paths after it,
// ended by an empty one. The handle a drop carries is the receiver's memory (a fixed
// global block is its own address), and a handle of this process would mean nothing in
// the mascot's; so the block is written into the mascot's process, and the program
// reads it with DragQueryFileW as any drop. DragFinish gives back a block the system
// never handed out: the system refuses that quietly, and the block is freed here.
class RemoteDrop {
public:
    RemoteDrop(DWORD processId, const std::wstring& path) {
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ, FALSE, processId);
        if (process_ == nullptr) return;
        std::vector<char> block(sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t), 0);
        DROPFILES header = {};
        header.pFiles = sizeof(DROPFILES);
        header.fWide = TRUE;
        std::memcpy(block.data(), &header, sizeof header);
        std::memcpy(block.data() + sizeof header, path.c_str(), path.size() * sizeof(wchar_t));
        address_ = VirtualAllocEx(process_, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        SIZE_T written = 0;
        if (address_ != nullptr && !WriteProcessMemory(process_, address_, block.data(), block.size(), &written)) {
            address_ = nullptr;
        }
    }
    ~RemoteDrop() {
        if (address_ != nullptr) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_ != nullptr) CloseHandle(process_);
    }
    RemoteDrop(const RemoteDrop&) = delete;
    RemoteDrop& operator=(const RemoteDrop&) = delete;

    bool Made() const { return address_ != nullptr; }
    WPARAM Handle() const { return reinterpret_cast<WPARAM>(address_); }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
};

class UserPacks : public MascotSession {
protected:
    void SetUp() override {
        MascotSession::SetUp();
        roaming_ = RoamingFolder();
        ASSERT_FALSE(roaming_.empty()) << "the system names no roaming folder";
        RemoveUserFolder();
        std::error_code error;
        source_ = std::filesystem::temp_directory_path(error) /
                  (L"perchling-drop-" + std::to_wstring(GetCurrentProcessId()));
        std::filesystem::create_directories(source_ / L"Birds" / L"art", error);
    }
    void TearDown() override {
        MascotSession::TearDown();
        RemoveUserFolder();
        std::error_code error;
        std::filesystem::remove_all(source_, error);
        CloseFolderWindows();
    }
    void RemoveUserFolder() const {
        std::error_code error;
        std::filesystem::remove_all(std::filesystem::path(roaming_) / L"Perchling", error);
    }
    std::filesystem::path CharactersFolder() const {
        return std::filesystem::path(roaming_) / L"Perchling" / L"Characters";
    }
    // The shell's window on the folder: another program's, titled by the folder's name.
    static std::vector<HWND> FolderWindows() {
        std::vector<HWND> found;
        EnumWindows(
            [](HWND window, LPARAM list) -> BOOL {
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner != GetCurrentProcessId() && IsWindowVisible(window) && WindowText(window) == L"Characters") {
                    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    // Closed again, so no later run meets it on the desktop.
    static void CloseFolderWindows() {
        for (HWND window : FolderWindows()) PostMessageW(window, WM_CLOSE, 0, 0);
        WaitFor([] { return FolderWindows().empty(); });
    }

    std::wstring roaming_;
    std::filesystem::path source_;
};

TEST_F(UserPacks, AFolderDroppedOnTheMascotIsInstalledAndShown) {
    const std::vector<uint8_t> picture = BorderedKeyedBitmap(24, 18);
    ASSERT_TRUE(WriteFileBytes((source_ / L"Birds" / L"art" / L"tern.bmp").wstring(), picture));
    const std::string definitions = "Tern\r\n\tImageFile:art\\tern.bmp\r\n\tTransColor:255,0,255\r\n";
    ASSERT_TRUE(WriteFileBytes((source_ / L"Birds" / L"ledgewatch.cfg").wstring(),
                               std::vector<uint8_t>(definitions.begin(), definitions.end())));

    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
    ExpectTitle(mascot, Wide(kBuiltInName));
    EXPECT_NE(GetWindowLongPtrW(mascot, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0) << "the mascot takes no drop";

    RemoteDrop drop(child.Id(), (source_ / L"Birds").wstring());
    ASSERT_TRUE(drop.Made()) << "error " << GetLastError();
    ASSERT_TRUE(PostMessageW(mascot, WM_DROPFILES, drop.Handle(), 0));
    EXPECT_TRUE(WaitForCharacter(mascot, L"Tern")) << "the mascot shows " << Narrow(WindowText(mascot));
    ExpectRegionBox(mascot, {1, 1, 23, 17});
    // A copy of its own, which the next start gathers as well.
    std::error_code error;
    EXPECT_TRUE(std::filesystem::is_regular_file(CharactersFolder() / L"Birds" / L"art" / L"tern.bmp", error));
    EXPECT_TRUE(std::filesystem::is_regular_file(CharactersFolder() / L"Birds" / L"ledgewatch.cfg", error));
    EXPECT_TRUE(child.Running());
    ExitThroughCommand(child, mascot);
}

TEST_F(UserPacks, OpenCharactersFolderMakesTheFolder) {
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
    std::error_code error;
    ASSERT_FALSE(std::filesystem::exists(CharactersFolder(), error));
    DWORD_PTR unused = 0;
    ASSERT_TRUE(SendMessageTimeoutW(mascot, WM_COMMAND, kOpenFolderCommand, 0, SMTO_ABORTIFHUNG, 20000, &unused));
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::is_directory(CharactersFolder(), error); }));
    // The shell shows it in a window of its own, and the program says nothing.
    EXPECT_TRUE(WaitFor([] { return !FolderWindows().empty(); })) << "no window of the shell on the folder";
    EXPECT_EQ(FindProcessWindow(child.Id(), L"#32770"), nullptr);
    EXPECT_TRUE(child.Running());
    CloseFolderWindows();
    EXPECT_TRUE(FolderWindows().empty());
    ExitThroughCommand(child, mascot);
}

}  // namespace
