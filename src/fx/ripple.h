#pragma once
#include "base/array.h"
#include "render/shader_program.h"

#include <memory>

class GLDevice;
struct Glyph;

// A letter waiting to splash into the water: where it is and what shape it prints.
struct RippleDrop {
    float x = 0.0f;  // position in the scroller's space
    float y = 0.0f;
    float z = 0.0f;
    const Glyph* glyph = nullptr;
};

// The water surface: a height field stepped on the GPU in three float textures used in rotation.
// With k = `current`, texture k holds the previous field, k + 1 the present one, and a step
// writes the next into k + 2 (all mod 3), so nothing is ever copied.
struct RippleSim {
    static constexpr int kFieldSize = 512;
    static constexpr int kRingSize = 3;

    int width = kFieldSize;  // cells, and the viewport the field is drawn with
    int height = kFieldSize;
    unsigned heightTextures[kRingSize] = {};  // one half-float height per cell
    unsigned framebuffers[kRingSize] = {};    // framebuffers[i] renders into heightTextures[i]
    ShaderProgram rippleProgram = 0;
    int current = 0;          // ring index of the previous field
    Array<RippleDrop> drops;  // queued by the text, splatted the next frame
};

// Builds the three flat fields, their framebuffers (sharing one depth buffer) and the program.
// Leaves the last framebuffer bound.
std::unique_ptr<RippleSim> createRipple(GLDevice& device);

// Prints every queued drop's glyph, from the font atlas `fontTexture`, into the field the coming step reads as the
// previous one, adding its coverage to the heights it covers, and empties the queue. The drops are
// placed in the projection in force. With nothing queued it touches no GL state.
void splatDrops(ProgramCache& programs, RippleSim& sim, unsigned fontTexture);

// Advances the water by one step into the next texture of the ring. Leaves that texture's
// framebuffer bound and identity matrices.
void stepRipple(ProgramCache& programs, RippleSim& sim);

// The field the last step wrote.
unsigned latestHeightTexture(const RippleSim& sim);
