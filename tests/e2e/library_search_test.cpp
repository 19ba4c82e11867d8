// Libraries dropped beside the program under the names of system libraries never run:
// not at start-up, not when the dialogs and the tray icon first need theirs, not at exit.
// The system's search order is forced to the one Windows uses for libraries that are not
// among its known ones (under Wine: native first for exactly those names, set by the
// build for this program's run), and each planted library leaves a marker file when its
// code runs.
#include "support/mascot_session.h"

#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr WORD kAboutCommand = 40002;
constexpr WORD kSettingsCommand = 40011;

// The planted names, as the build lists them (the same list forces their search order
// for this program and what it starts).
std::vector<std::wstring> PlantedNames() {
    std::vector<std::wstring> names;
    std::wstring name;
    for (const char* c = PERCHLING_PLANTED_LIBRARIES;; ++c) {
        if (*c == ',' || *c == '\0') {
            if (!name.empty()) names.push_back(name + L".dll");
            name.clear();
            if (*c == '\0') break;
        } else {
            name += static_cast<wchar_t>(*c);
        }
    }
    return names;
}

class LibrarySearch : public MascotSession {
protected:
    void TearDown() override {
        for (const std::wstring& marker : Markers()) DeleteFileW(marker.c_str());
        MascotSession::TearDown();
    }

    // Every planted name beside the program, each a copy of the marker library.
    void PlantLibraries() {
        const std::wstring library = BuildFile("tests/fixtures/planted/planted_library.dll");
        ASSERT_FALSE(library.empty()) << "run under CTest";
        for (const std::wstring& file : PlantedNames()) {
            ASSERT_TRUE(AddBesideProgram(library, file.c_str())) << Narrow(file);
        }
    }

    // The marker files found beside the program: one for each planted library that ran.
    std::vector<std::wstring> Markers() const {
        std::vector<std::wstring> found;
        const std::wstring directory = ProgramDirectory();
        WIN32_FIND_DATAW entry = {};
        HANDLE search = FindFirstFileW((directory + L"*.ran").c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE) return found;
        do {
            found.push_back(directory + entry.cFileName);
        } while (FindNextFileW(search, &entry));
        FindClose(search);
        return found;
    }

    std::wstring ProgramDirectory() const {
        const std::wstring& program = ProgramCopy();
        return program.substr(0, program.find_last_of(L'\\') + 1);
    }

    static std::string List(const std::vector<std::wstring>& files) {
        std::string text;
        for (const std::wstring& file : files) text += Narrow(file) + " ";
        return text;
    }
};

// Without it, the very same setup runs a planted library: the check can fail.
TEST_F(LibrarySearch, AnOrdinaryProgramInTheSameSetupRunsAPlantedLibrary) {
    PlantLibraries();
    const std::wstring program = BuildFile("tests/fixtures/planted/unguarded_program.exe");
    ASSERT_TRUE(AddBesideProgram(program, L"unguarded_program.exe"));
    ChildProcess child;
    ASSERT_TRUE(child.Start(ProgramDirectory() + L"unguarded_program.exe", L""));
    ASSERT_TRUE(child.WaitForExit());
    EXPECT_FALSE(Markers().empty()) << "the planted libraries did not run for an unguarded program";
}

TEST_F(LibrarySearch, NoPlantedLibraryRunsAtStartInTheMenuTheDialogsOrAtExit) {
    PlantLibraries();
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";

    // The popup menu, opened and closed again without a choice.
    PostMessageW(mascot, WM_RBUTTONDOWN, 0, 0);
    HWND menu = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (menu = FindProcessWindow(child.Id(), L"#32768")) != nullptr &&
                                     IsWindowVisible(menu); }))
        << "no popup menu opened";
    if (menu != nullptr) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(WaitFor([&] {
        HWND open = FindProcessWindow(child.Id(), L"#32768");
        return open == nullptr || !IsWindowVisible(open);
    })) << "Escape left the menu open";

    PostCommand(mascot, kSettingsCommand);
    PostCommand(mascot, kAboutCommand);
    EXPECT_TRUE(WaitFor([&] { return ProcessWindows(child.Id(), L"#32770").size() == 2; }))
        << "the Settings dialog and the About box did not both open";
    for (HWND dialog : ProcessWindows(child.Id(), L"#32770")) {
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
    EXPECT_TRUE(WaitFor([&] { return ProcessWindows(child.Id(), L"#32770").empty(); }));

    ExitThroughCommand(child, mascot);
    EXPECT_TRUE(Markers().empty()) << "planted libraries ran: " << List(Markers());
}

}  // namespace
