#pragma once
// The hidden controller window: it owns the mascot window, holds the tray icon and
// turns the icon's mouse events into the popup menu and the double-click action.
#include <cstdint>

#include "platform/types.h"

inline constexpr char kControllerClassName[] = "PerchlingParent";
inline constexpr uint32_t kTrayIconId = 1;

bool RegisterControllerClass(platform::Module instance);
// Created hidden and never shown; none on failure.
platform::Window CreateControllerWindow(platform::Module instance);

// Fills the program's tray icon record for the controller window and adds the icon;
// the result of adding it is not examined.
void AddTrayIcon(platform::Module instance, platform::Window controller);
// Removes the icon (also when it was never added) and frees its picture.
// Puts the icon back on a task bar that was made anew, with its current tip and picture.
void ReAddTrayIcon();
void RemoveTrayIcon();

std::intptr_t ControllerProcedure(platform::Window window, uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam);

