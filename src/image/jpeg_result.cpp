/*
 * Maps each JpegResult enumerator to its name as a fixed string, falling back to "Unknown" for any
 * other value.
 */
#include "image/jpeg_result.h"

const char* jpegResultName(JpegResult result) {
    switch (result) {
        case JpegResult::Ok: return "Ok";
        case JpegResult::NotJpeg: return "NotJpeg";
        case JpegResult::Unsupported: return "Unsupported";
        case JpegResult::OutOfMemory: return "OutOfMemory";
        case JpegResult::SyntaxError: return "SyntaxError";
        case JpegResult::Finished: return "Finished";
    }
    // Reached only for a value no case names, such as 4 cast to JpegResult.
    return "Unknown";
}
