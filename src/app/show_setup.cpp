/*
 * Builds the show's drawing objects from a freshly seeded random sequence, swaps the scene's
 * render target on a resize, and hashes where the message's letters start so two set-ups can be
 * compared. lettersDigest and releaseShow dereference the scroller, so setUpShow must run before
 * either.
 */
#include "app/show_setup.h"

#include "app/message.h"
#include "app/show_state.h"
#include "base/random_source.h"
#include "embedded/data.h"
#include "fx/text_scroller.h"
#include "image/jpeg_decoder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

void setUpShow(GLDevice& device, ShowState& show, int renderWidth, int renderHeight) {
    // Seeding first makes every set-up draw the same numbers, so the glass noise and the letters
    // come out the same each time.
    std::srand(kShowRandomSeed);
    ShowObjects& objects = show.objects;
    objects.scroller = createTextScroller(device);
    objects.ripple = createRipple(device);
    // Decodes the scene's two pictures, too big for the stack; not needed once they are textures.
    const auto pictures = std::make_unique<JpegDecoder>();
    objects.glass = createGlassScene(device, show.sync, renderWidth, renderHeight, *pictures);
    objects.distortionProgram = createShaderProgram(device, embedded::shaders_fullscreen_quad_vert.text(),
                                                    embedded::shaders_distortion_frag.text());
    RuntimeRandom random;
    addMessage(*objects.scroller, random);
}

void resizeSceneTarget(ShowState& show, int renderWidth, int renderHeight) {
    show.objects.glass->target = createRenderTarget(renderWidth, renderHeight);
    show.renderSize = {renderWidth, renderHeight};
}

void releaseShow(ShowState& show) { show.objects.scroller.reset(); }

namespace {

// FNV-1a over the floats' bytes.
std::uint32_t digestFloats(std::uint32_t digest, std::initializer_list<float> values) {
    constexpr std::uint32_t kPrime = 16777619u;
    for (const float value : values) {
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        // One FNV-1a step per byte: xor it in, then multiply by the prime; the unsigned 32-bit
        // product wraps modulo 2^32.
        for (const unsigned char byte : bytes) digest = (digest ^ byte) * kPrime;
    }
    return digest;
}

}  // namespace

unsigned lettersDigest(const ShowState& show) {
    constexpr std::uint32_t kOffsetBasis = 2166136261u;
    std::uint32_t digest = kOffsetBasis;
    const auto& letters = show.objects.scroller->letters;
    for (int i = 0; i < letters.count; ++i) {
        const TextGlyph& letter = *letters[i];
        // Five floats per letter, taken in letter order: the three start coordinates and two spin
        // angles.
        digest = digestFloats(digest, {letter.start.x, letter.start.y, letter.start.z, letter.spin.x, letter.spin.y});
    }
    return digest;
}
