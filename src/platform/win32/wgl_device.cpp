#include "platform/win32/wgl_device.h"

#include "music/audio_stream.h"
#include "platform/win32/win32_show_counters.h"
#include "render/gl.h"
#include "render/gl_entry_points.h"
#include "render/initial_gl_state.h"
#include "render/letterbox.h"
#include "render/window_title.h"

namespace {

constexpr WORD kPixelFormatDescriptorSize = 40;
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == kPixelFormatDescriptorSize);

// Double-buffered RGBA, 32 colour and 24 depth bits; every other count 0, no multisampling.
// clang-format off
constexpr PIXELFORMATDESCRIPTOR kPixelFormat = {
    kPixelFormatDescriptorSize,                                    // nSize
    1,                                                             // nVersion
    PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,     // dwFlags
    PFD_TYPE_RGBA,                                                 // iPixelType
    32,                                                            // cColorBits
    0, 0, 0, 0, 0, 0,                                              // red, green, blue bits and shifts
    0, 0,                                                          // alpha bits and shift
    0, 0, 0, 0, 0,                                                 // accumulation bits
    24,                                                            // cDepthBits
    0,                                                             // cStencilBits
    0,                                                             // cAuxBuffers
    PFD_MAIN_PLANE,                                                // iLayerType
    0,                                                             // bReserved
    0, 0, 0,                                                       // layer, visible and damage masks
};
// clang-format on

constexpr DWORD kFullscreenStyle = WS_POPUP;
constexpr DWORD kFullscreenExtendedStyle = WS_EX_APPWINDOW | WS_EX_TOPMOST;
constexpr DWORD kWindowedStyle = WS_CAPTION | WS_SYSMENU;
constexpr DWORD kWindowedExtendedStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;

using SwapIntervalProc = BOOL(WINAPI*)(int interval);

// While the window is minimised the show waits for messages, waking this often to look again.
constexpr DWORD kMinimisedWaitMs = 100;

// The counters message, registered on the first init.
UINT showCountersMessage = 0;

// Filled on the first init; a later init registers the same structure again.
WNDCLASSA windowClass{};

void fillWindowClass(HINSTANCE instance) {
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = Win32GLDevice::windowProcedure;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_INFORMATION));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kWindowTitle;
}

}  // namespace

Win32GLDevice* Win32GLDevice::processDevice = nullptr;

std::uint32_t Win32GLDevice::currentTimeMs() { return GetTickCount(); }

bool Win32GLDevice::init(int width, int height, bool fullscreen, float aspectArgument, int colorBits, int refreshRate) {
    processDevice = this;
    openedAtMs_ = static_cast<std::int64_t>(GetTickCount64());
    if (showCountersMessage == 0) showCountersMessage = RegisterWindowMessageA(kShowCountersMessage);
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    if (windowClass.lpfnWndProc == nullptr) fillWindowClass(instance);
    if (RegisterClassA(&windowClass) == 0) return false;

    // A refused mode change is not reported: the show carries on in a window.
    mode_ = {width, height, colorBits, refreshRate};
    if (fullscreen && enterFullscreen()) fullscreenActive = true;

    bool created = false;
    if (fullscreenActive) {
        aspect = aspectArgument;
        ShowCursor(FALSE);
        created = createWindow(instance, width, height, kFullscreenStyle, kFullscreenExtendedStyle);
    } else {
        // A window is always 16:9: the height asked for is not used.
        aspect = kShowAspect;
        created = createWindow(instance, width, windowedClientHeight(width), kWindowedStyle, kWindowedExtendedStyle);
    }
    if (!created || !createContext()) return false;  // nothing made so far is released

    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);

    loadExtensions(*this);
    // Wait for one vertical retrace per swap where the driver lets us choose.
    const auto swapInterval = reinterpret_cast<SwapIntervalProc>(glProcAddress("wglSwapIntervalEXT"));
    if (swapInterval != nullptr) swapInterval(1);
    // The initial state selects texture units; a driver without multitexture has no entry for
    // that, and the start-up check that follows turns it away with a message.
    if (ext::glActiveTextureARB != nullptr) applyInitialGLState();
    return true;
}

// The refresh rate chosen in the dialog first; a display that refuses it gets the size and depth
// alone and keeps a rate of its own.
bool Win32GLDevice::enterFullscreen() {
    return changeDisplayMode(mode_,
                             [](DEVMODEA& settings) { return ChangeDisplaySettingsA(&settings, CDS_FULLSCREEN); });
}

// Creates the window hidden, sized so that its client area is clientWidth x clientHeight:
// at the screen's corner in fullscreen, centred on the screen otherwise.
bool Win32GLDevice::createWindow(HINSTANCE instance, int clientWidth, int clientHeight, DWORD style,
                                 DWORD extendedStyle) {
    RECT rect = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&rect, style, FALSE, extendedStyle);
    const int windowWidth = rect.right - rect.left;
    const int windowHeight = rect.bottom - rect.top;
    int x = 0;
    int y = 0;
    if (!fullscreenActive) {
        x = (GetSystemMetrics(SM_CXSCREEN) - windowWidth) >> 1;
        y = (GetSystemMetrics(SM_CYSCREEN) - windowHeight) >> 1;
    }
    window = CreateWindowExA(extendedStyle, kWindowTitle, kWindowTitle, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y,
                             windowWidth, windowHeight, nullptr, nullptr, instance, nullptr);
    return window != nullptr;
}

bool Win32GLDevice::createContext() {
    deviceContext = GetDC(window);
    if (deviceContext == nullptr) return false;
    const int format = ChoosePixelFormat(deviceContext, &kPixelFormat);
    if (format == 0) return false;
    if (!SetPixelFormat(deviceContext, format, &kPixelFormat)) return false;
    renderContext = wglCreateContext(deviceContext);
    if (renderContext == nullptr) return false;
    return wglMakeCurrent(deviceContext, renderContext) != FALSE;
}

void Win32GLDevice::shutdown() {
    if (fullscreenActive) {
        ChangeDisplaySettingsA(nullptr, 0);  // back to the mode stored in the registry
        ShowCursor(TRUE);
    }
    if (renderContext != nullptr) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(renderContext);
    }
    ReleaseDC(window, deviceContext);
    DestroyWindow(window);
    PostQuitMessage(0);
}

namespace {

void dispatchWaitingMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace

void Win32GLDevice::present() {
    char title[64];
    if (countFrame(*this, currentTimeMs(), title, sizeof title)) SetWindowTextA(window, title);
    win32ShowCounters().framesPresented.fetch_add(1, std::memory_order_relaxed);
    Sleep(1);
    SwapBuffers(deviceContext);
    dispatchWaitingMessages();
    waitWhileMinimised();
}

// A minimised window would have the loop draw unseen frames as fast as it can. It waits for
// messages instead; the music plays on, and the first frame back is drawn at the position then
// heard, so nothing is caught up.
void Win32GLDevice::waitWhileMinimised() {
    while (IsIconic(window) && !quitRequested) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kMinimisedWaitMs, QS_ALLINPUT);
        dispatchWaitingMessages();
    }
}

// A fullscreen show that loses the focus (Alt+Tab, another window in front) gives the desktop its
// own mode back and minimises, so the user finds the desktop as it was; a minimised one does the
// same. Restored or activated again, it takes its mode again.
void Win32GLDevice::activated(bool active) {
    if (!fullscreenActive) return;
    if (!active) {
        releaseMode();
        if (!IsIconic(window)) ShowWindow(window, SW_MINIMIZE);
    } else if (!IsIconic(window)) {
        retakeMode();
    }
}

void Win32GLDevice::releaseMode() {
    if (!fullscreenActive || modeReleased_) return;
    modeReleased_ = true;
    ChangeDisplaySettingsA(nullptr, 0);
}

void Win32GLDevice::retakeMode() {
    if (!modeReleased_) return;
    modeReleased_ = false;  // first: the calls below send messages that come back here
    enterFullscreen();
    SetWindowPos(window, HWND_TOPMOST, 0, 0, mode_.width, mode_.height, SWP_SHOWWINDOW);
}

LRESULT Win32GLDevice::answerCounter(WPARAM which) {
    struct Snapshot {
        std::uint64_t frames, audioMillis, wallMillis;
        std::uint32_t losses, reopens;
    };
    static Snapshot taken{};
    const Win32ShowCounters& counters = win32ShowCounters();
    switch (static_cast<ShowCounter>(which)) {
        case ShowCounter::Snapshot:
            taken.frames = counters.framesPresented.load(std::memory_order_relaxed);
            taken.audioMillis = counters.heardBytes.load(std::memory_order_relaxed) * 1000 / kOutputBytesPerSecond;
            taken.wallMillis = static_cast<std::uint64_t>(static_cast<std::int64_t>(GetTickCount64()) - openedAtMs_);
            taken.losses = counters.deviceLosses.load(std::memory_order_relaxed);
            taken.reopens = counters.deviceReopens.load(std::memory_order_relaxed);
            return 1;
        case ShowCounter::Frames: return static_cast<LRESULT>(taken.frames);
        case ShowCounter::AudioMillis: return static_cast<LRESULT>(taken.audioMillis);
        case ShowCounter::WallMillis: return static_cast<LRESULT>(taken.wallMillis);
        case ShowCounter::DeviceLosses: return static_cast<LRESULT>(taken.losses);
        case ShowCounter::DeviceReopens: return static_cast<LRESULT>(taken.reopens);
        case ShowCounter::Minimised: return IsIconic(window) ? 1 : 0;
        case ShowCounter::Fullscreen: return fullscreenActive && !modeReleased_ ? 1 : 0;
    }
    return -1;
}

void Win32GLDevice::resized(int width, int height) {
    clientWidth = width;
    clientHeight = height;
    glViewport(0, 0, clientWidth, clientHeight);
}

LRESULT CALLBACK Win32GLDevice::windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32GLDevice* const device = processDevice;
    if (device == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == showCountersMessage && showCountersMessage != 0) return device->answerCounter(wParam);
    switch (message) {
        case WM_ACTIVATEAPP: device->activated(wParam != FALSE); break;
        case WM_DESTROY: device->quitRequested = true; break;
        case WM_CLOSE: device->quitRequested = true; break;  // DefWindowProcA destroys the window
        case WM_SIZE:
            device->resized(LOWORD(lParam), HIWORD(lParam));
            if (wParam == SIZE_MINIMIZED) device->releaseMode();
            if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) device->retakeMode();
            break;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) device->quitRequested = true;
            break;
        // No screen saver and no monitor power-off while the show runs.
        case WM_SYSCOMMAND:
            if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
            break;
        default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Only extension entries are asked for here: the OpenGL 1.1 functions are linked from opengl32,
// and wglGetProcAddress answers null for them.
void* Win32GLDevice::glProcAddress(const char* name) { return reinterpret_cast<void*>(wglGetProcAddress(name)); }

void Win32GLDevice::showMessageBox(const char* caption, const char* text) {
    if (messageBoxHandler) {
        messageBoxHandler(caption, text);
        return;
    }
    MessageBoxA(window, text, caption, MB_OK);
}
