#pragma once
#include <cstdint>

// What a decode ends with. Failures are results, never exceptions; the first one met is kept.
enum class JpegResult : int32_t {
    Ok = 0,
    NotJpeg = 1,      // too short, or not starting with the SOI marker
    Unsupported = 2,  // a valid JPEG this decoder does not handle (progressive, 12-bit, CMYK, ...)
    OutOfMemory = 3,
    // 4 is not used.
    SyntaxError = 5,  // a malformed stream
    Finished = 6,     // internal: the last MCU was decoded; never returned to a caller
};

// The enumerator's name ("Ok", "SyntaxError", ...), or "Unknown" for any other value.
const char* jpegResultName(JpegResult result);
