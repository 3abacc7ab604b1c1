/*
 * Reads the first display's desktop mode and mode list once, at construction, converting each SDL
 * mode; mode() then copies out one entry by index, checked against the list's size.
 */
#include "platform/sdl/sdl_display_modes.h"

#include <SDL.h>

namespace {

constexpr int kFirstDisplay = 0;

DisplayMode fromSdl(const SDL_DisplayMode& mode) {
    DisplayMode result;
    result.width = mode.w;
    result.height = mode.h;
    result.bitsPerPixel = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    result.frequency = mode.refresh_rate;  // 0 when unknown
    return result;
}

}  // namespace

SdlDisplayModes::SdlDisplayModes() {
    // If video cannot start, the list stays empty, so mode() refuses every number.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(kFirstDisplay, &mode) == 0) desktop_ = fromSdl(mode);
    const int count = SDL_GetNumDisplayModes(kFirstDisplay);
    for (int i = 0; i < count; ++i) {
        // A mode SDL fails to return is skipped, so later entries' numbers shift down.
        if (SDL_GetDisplayMode(kFirstDisplay, i, &mode) == 0) modes_.push_back(fromSdl(mode));
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlDisplayModes::mode(int number, DisplayMode& result) const {
    if (number < 0 || number >= static_cast<int>(modes_.size())) return false;
    result = modes_[number];
    return true;
}
