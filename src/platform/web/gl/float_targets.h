#pragma once
// The show renders into the water's R16F texture, which either of these WebGL 2 extensions
// allows; many phone GPUs offer only the half-float one.

namespace webgl {

inline constexpr const char* kFloatTargetExtensions[] = {"EXT_color_buffer_float", "EXT_color_buffer_half_float"};

// Enables the first of them the WebGL context offers; false when it offers neither.
bool enableFloatTarget(int context);

}  // namespace webgl
