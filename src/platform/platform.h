#pragma once
// Everything the logic may ask of the window system.
#include "platform/geometry.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/types.h"
#include "platform/window_system.h"
