#pragma once
// Test control of the in-memory desktop: any call of the platform interface that can
// fail on Windows can be made to fail here, the next one or the n-th, once or from then
// on. A refused call does nothing and answers as the system's failing call answers: the
// operation's failure result (false, none, 0, -1, rgn::KindError, kInvalidColor), the
// error as the last error code; a registry call returns the error instead, as the
// registry's functions do.
//
// Calls are counted per operation, whoever makes them: the program, or a test through
// the platform interface. Calls the fake makes of its own operations on the way (a
// paint scope borrowing the window's surface, a window's owned windows destroyed with
// it) are neither counted nor refused; what the program does inside a window
// procedure, a dialog procedure or a message box's loop that the fake runs is.
#include <cstdint>
#include <vector>

namespace fake {

// Every operation that can be refused, named as in the platform interface.
#define PERCHLING_FAKE_CALLS(X)                                                             \
    /* window_system.h */                                                                  \
    X(ForegroundWindow) X(BringToForeground) X(TopChildWindow) X(WindowBelow) X(IsLiveWindow) \
    X(ReadWindowRect) X(ReadVisibleFrame) X(ReadWindowTitle) X(WriteWindowTitle)           \
    X(ReadWindowStyle) X(ReadWindowExStyle) X(ReadWorkArea) X(ReadMonitorRect)             \
    X(ReadMonitors) X(ReadWindowDpi) X(ReadWindowClass) X(SystemInFullscreenState)  \
    X(RegisterWindowClass) X(CreateWindowOf) X(DestroyWindowOf) X(UpdateWindowNow)         \
    X(InvalidateWindow) X(PlaceWindow) X(MoveWindowTo) X(SetWindowShape) X(ReadWindowShape) \
    X(SetWindowLayered) X(SetWindowClickThrough) X(ShowLayeredPicture) X(FetchMessage)     \
    X(PostToWindow)                                                                         \
    X(RegisterNamedMessage) X(WatchWindowEvents) X(StopWatchingWindowEvents) X(RegisterHotKeyOf) \
    X(UnregisterHotKeyOf) X(StartTimer) \
    X(StopTimer) X(ReadLastInputTick) X(LoadProgramCursor) X(LoadArrowCursor) X(LoadIconImage)                  \
    X(DestroyIconImage) X(PaintScope) X(LoadMenuResource) X(SubMenuAt) X(CreatePopupMenuOf) \
    X(DestroyMenuOf) X(InsertMenuEntry) X(UpdateMenuEntry) X(ReadMenuEntry) X(RemoveMenuEntry) \
    X(MenuEntryCount) X(TrackPopup) X(CreateDialogFrom) X(DialogItem) X(WriteItemText)     \
    X(ReadItemText) X(CreateControl) X(FillDropDownList) X(SelectDropDownItem)             \
    X(ShowMessageBox) X(NotifyTray) X(TakeDroppedPaths)                                    \
    /* graphics.h */                                                                       \
    X(CreateRectRegion) X(CombineRegions) X(ReadRegionBox) X(DeleteRegion)                 \
    X(AcquireWindowSurface) X(ReleaseWindowSurface) X(CreateCompatibleSurface)             \
    X(DeleteSurface) X(SelectBitmap) X(ReadPixel) X(WritePixel) X(CopySurface)             \
    X(ReadBitmapSize) X(DeleteBitmap) X(LoadBitmapFile) X(ReadBitmapPixels)                \
    X(CreatePixelBitmap) X(CreateRegionFromRects) X(ReadRegionRects) X(ReadPictureFile)    \
    X(DecodePngPicture) X(CreateAlphaBitmap) X(ReadAlphaPixels)                            \
    /* text_drawing.h */                                                                   \
    X(CreateTextFont) X(DeleteTextFont) X(MeasureWrappedText) X(DrawWrappedText)           \
    X(FillSurfaceRect) X(FrameSurfaceRegion)                                               \
    /* process.h */                                                                        \
    X(ModuleFilePath) X(SystemErrorText) X(OpenNamedMutex) X(CreateNamedMutex)             \
    X(ReleaseNamedMutex) X(CloseMutex) X(StartFileSearch) X(NextFoundFile)                 \
    X(EndFileSearch) X(OpenFileForReading) X(ReadFileBytes) X(FileByteSize) X(SeekFile)    \
    X(CreateFileForWriting) X(WriteFileBytes) X(CloseFile) X(ReadPathKind) X(MakeFolder)   \
    X(RemoveFile) X(RemoveFolder) X(RoamingAppDataFolder) X(OpenFolderInShell)             \
    /* resources.h */                                                                      \
    X(OpenResourceModule) X(CloseResourceModule) X(LoadModuleString)                       \
    X(HasBitmapResource) X(LoadBitmapResource)                                             \
    /* registry.h: these return the error rather than setting it */                       \
    X(OpenRegistryKey) X(CreateRegistryKey) X(CloseRegistryKey) X(QueryRegistryValue)      \
    X(SetRegistryValue) X(QueryRegistryCounts) X(EnumRegistryKey) X(EnumRegistryValue)     \
    X(DeleteRegistryValue) X(DeleteRegistryKey)

#define PERCHLING_FAKE_CALL_NAME(name) name,
enum class Call : std::int32_t { PERCHLING_FAKE_CALLS(PERCHLING_FAKE_CALL_NAME) };
#undef PERCHLING_FAKE_CALL_NAME

// Every operation, in the order above, for tests that refuse each in turn.
const std::vector<Call>& AllCalls();
const char* CallName(Call call);

// What a refused call reports unless a test names another (ERROR_ACCESS_DENIED).
inline constexpr std::uint32_t kRefusalError = 5;

// The nth call of the operation from now on (1: the next) is refused, once.
void RefuseCall(Call call, std::int32_t nth = 1, std::uint32_t error = kRefusalError);
// Every call of the operation from the nth on is refused, until the refusals are cleared.
void RefuseCallsFrom(Call call, std::int32_t nth = 1, std::uint32_t error = kRefusalError);
// No refusal pending and every count back to 0; each reset of the fake does this too.
void ClearRefusals();

// Calls of the operation since the refusals were last cleared, refused ones included.
std::int32_t CallCount(Call call);
// Of those, the ones refused.
std::int32_t RefusedCount(Call call);

namespace detail {
// The first lines of each operation that can be refused:
//     const fake::detail::Operation call(fake::Call::ReadWindowRect);
//     if (call.Refused()) return false;
// It counts the call and sets the last error of a refused one; while it lives, the
// fake's own calls of its operations are neither counted nor refused.
class Operation {
public:
    explicit Operation(Call call);
    ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;
    bool Refused() const { return refused_; }
    std::uint32_t Error() const { return error_; }

private:
    bool refused_ = false;
    std::uint32_t error_ = 0;
};

// Around a test control's own use of the operations (a control that reads a window's
// style to answer a test): not counted, not refused.
class FakeCode {
public:
    FakeCode();
    ~FakeCode();
    FakeCode(const FakeCode&) = delete;
    FakeCode& operator=(const FakeCode&) = delete;
};

// Around every call into the program's code (procedures, handlers a test set): the
// program's own calls in there are counted and refused again.
class ProgramCode {
public:
    ProgramCode();
    ~ProgramCode();
    ProgramCode(const ProgramCode&) = delete;
    ProgramCode& operator=(const ProgramCode&) = delete;
    template <typename Function>
    static auto Run(Function& function) {
        const ProgramCode program;
        return function();
    }

private:
    std::int32_t savedDepth_ = 0;
};
}  // namespace detail

}  // namespace fake
