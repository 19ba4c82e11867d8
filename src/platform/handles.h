#pragma once
// One small owner per kind of handle: each handle is released once, by its owner.
#include <utility>

#include "platform/platform.h"

namespace platform {

template <typename Handle, bool (*Release)(Handle)>
class Owned {
public:
    Owned() = default;
    explicit Owned(Handle handle) : handle_(handle) {}
    ~Owned() { reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : handle_(other.release()) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = other.release();
        }
        return *this;
    }

    Handle get() const { return handle_; }
    explicit operator bool() const { return !IsNone(handle_); }

    // Releases the handle now; returns whether the system accepted the release
    // (true when there was nothing to release). The holder is empty afterwards.
    bool reset(Handle replacement = Handle{}) {
        bool released = true;
        if (!IsNone(handle_)) {
            released = Release(handle_);
        }
        handle_ = replacement;
        return released;
    }
    // Gives the handle up without releasing it, for a hand-over to the system.
    Handle release() { return std::exchange(handle_, Handle{}); }

private:
    Handle handle_{};
};

inline bool CloseRegistryKeyHandle(RegKey key) { return CloseRegistryKey(key) == err::Success; }

using RegionHandle = Owned<Region, &DeleteRegion>;
using BitmapHandle = Owned<Bitmap, &DeleteBitmap>;
using SurfaceHandle = Owned<Surface, &DeleteSurface>;
using ModuleHandle = Owned<Module, &CloseResourceModule>;
using MenuHandle = Owned<Menu, &DestroyMenuOf>;
using IconHandle = Owned<Icon, &DestroyIconImage>;
using MutexHandle = Owned<Mutex, &CloseMutex>;
using WindowHandle = Owned<Window, &DestroyWindowOf>;
using FileHandle = Owned<File, &CloseFile>;
using FileSearchHandle = Owned<FileSearch, &EndFileSearch>;
using RegKeyHandle = Owned<RegKey, &CloseRegistryKeyHandle>;
using EventHookHandle = Owned<EventHook, &StopWatchingWindowEvents>;

// A window's drawing context, borrowed for a scope (GetDC/ReleaseDC).
class WindowSurfaceScope {
public:
    explicit WindowSurfaceScope(Window window)
        : window_(window), surface_(AcquireWindowSurface(window)) {}
    ~WindowSurfaceScope() {
        if (!IsNone(surface_)) ReleaseWindowSurface(window_, surface_);
    }
    WindowSurfaceScope(const WindowSurfaceScope&) = delete;
    WindowSurfaceScope& operator=(const WindowSurfaceScope&) = delete;
    Surface get() const { return surface_; }

private:
    Window window_{};
    Surface surface_{};
};

// A bitmap selected into a surface, the previous selection restored on scope exit.
class SelectionScope {
public:
    SelectionScope(Surface surface, Bitmap bitmap)
        : surface_(surface), previous_(SelectBitmap(surface, bitmap)) {}
    ~SelectionScope() {
        if (!IsNone(previous_)) SelectBitmap(surface_, previous_);
    }
    SelectionScope(const SelectionScope&) = delete;
    SelectionScope& operator=(const SelectionScope&) = delete;
    bool selected() const { return !IsNone(previous_); }

private:
    Surface surface_{};
    Bitmap previous_{};
};

}  // namespace platform
