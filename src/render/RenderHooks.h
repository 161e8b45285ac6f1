#pragma once
// What the device users need from the layers above them, set at start-up:
// the application flags they read, the saved video mode, and the device
// holders that a device reset walks through. Each hook may be left empty.
#include <functional>

class IDirect3DDevice8;

namespace render {

// The application flags the render code reads (the application owns the word).
enum class RenderFlag { Fullscreen, Stencil, CameraRecentre };

struct RenderHooks {
    std::function<bool(RenderFlag)> flag;
    // The "videoMode" of the settings (-1 when none).
    std::function<int()> savedVideoMode;
    // CSoundManager::Resume, first step of a device reset.
    std::function<void()> resumeSound;
    // The window maximised while full screen after a reset.
    std::function<void()> maximiseWindow;
};

// One device-bound subsystem above the render layer: ResetDevice releases its
// device resources and hands it the device back.
struct DeviceHolder {
    std::function<void()> release;
    std::function<void(IDirect3DDevice8*)> setDevice;
};

// The holders ResetDevice walks, by name; release order: console, forms,
// fonts, track editor, particles, captions; set order: fonts, console, forms,
// particles, captions, track editor (the texture caches come before them).
struct DeviceHolders {
    DeviceHolder console;
    DeviceHolder forms;
    DeviceHolder fonts;
    DeviceHolder trackEditor;
    DeviceHolder particles;
    DeviceHolder captions;
};

RenderHooks& Hooks();
DeviceHolders& Holders();
bool Flag(RenderFlag flag);

} // namespace render
