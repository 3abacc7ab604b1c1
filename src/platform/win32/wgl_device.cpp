#include "platform/win32/wgl_device.h"

#include "render/gl.h"
#include "render/gl_entry_points.h"
#include "render/initial_gl_state.h"
#include "render/letterbox.h"
#include "render/window_title.h"

namespace {

// The size DEVMODE has had since Windows 2000; the display settings call checks it.
constexpr WORD kDevModeSize = 156;
static_assert(sizeof(DEVMODEA) == kDevModeSize);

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

bool Win32GLDevice::init(int width, int height, bool fullscreen, float aspectArgument, int colorBits,
                         int /*refreshRate*/, int /*reserved*/) {
    processDevice = this;
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    if (windowClass.lpfnWndProc == nullptr) fillWindowClass(instance);
    if (RegisterClassA(&windowClass) == 0) return false;

    // A refused mode change is not reported: the show carries on in a window.
    if (fullscreen && enterFullscreen(width, height, colorBits)) fullscreenActive = true;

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

bool Win32GLDevice::enterFullscreen(int width, int height, int colorBits) {
    DEVMODEA mode;
    ZeroMemory(&mode, sizeof mode);
    mode.dmSize = kDevModeSize;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;  // the display keeps its own frequency
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmBitsPerPel = static_cast<DWORD>(colorBits);
    return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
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

void Win32GLDevice::present() {
    char title[64];
    if (countFrame(*this, currentTimeMs(), title, sizeof title)) SetWindowTextA(window, title);
    Sleep(1);
    SwapBuffers(deviceContext);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Win32GLDevice::resized(int width, int height) {
    clientWidth = width;
    clientHeight = height;
    glViewport(0, 0, clientWidth, clientHeight);
}

LRESULT CALLBACK Win32GLDevice::windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32GLDevice* const device = processDevice;
    if (device == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_DESTROY: device->quitRequested = true; break;
        case WM_CLOSE: device->quitRequested = true; break;  // DefWindowProcA destroys the window
        case WM_SIZE: device->resized(LOWORD(lParam), HIWORD(lParam)); break;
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
