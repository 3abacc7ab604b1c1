#pragma once
#include "base/array.h"
#include "fx/vec.h"
#include "fx/vector_font.h"
#include "render/shader_program.h"

#include <cstdint>
#include <memory>

class GLDevice;
class RandomSource;
struct RippleDrop;

// One letter of the message. It flies in from near the viewer, lands with a wobble and a splash,
// rests half transparent, and at the end of its hold splashes out, swells and fades. Everything
// but `dropped` is fixed when the line is laid out.
struct TextGlyph {
    const Glyph* glyph = nullptr;
    float timeOffset = 0.0f;  // seconds; the letter's age is showTime + timeOffset
    Vec3 target;              // where it rests
    Vec3 start;               // where it first shows
    Vec2 targetScale{1.0f, 1.0f};
    Vec2 startScale{2.0f, 2.0f};
    Vec2 spin;                 // random direction of length 4: the tilt frequencies
    std::uint8_t dropped = 0;  // 1 from the splash on landing until the splash on leaving
    float holdTime = 0.0f;     // in units of the 0.96 s step: leaving begins at age 0.96 * holdTime
};

// The font atlas and text program with the letters of the message. Frees the letters it owns;
// its GL objects go with the context.
struct TextScroller {
    unsigned fontTexture = 0;   // the mipmapped atlas
    unsigned textProgram = 0;   // 0 when the text shader did not compile
    GlyphTable glyphs;          // by unsigned character code
    Array<TextGlyph*> letters;  // the message, in text order

    TextScroller() = default;
    TextScroller(const TextScroller&) = delete;
    TextScroller& operator=(const TextScroller&) = delete;
    ~TextScroller();
};

// Builds the glyphs from the built-in font, the atlas texture and the text program.
// Needs a current GL context with the extension entry points loaded.
std::unique_ptr<TextScroller> createTextScroller(GLDevice& device);

// Every phase of a letter lasts one step of this many seconds, as does the rest of its schedule.
inline constexpr float kLetterStep = 0.96f;
// Each character, underscores and spaces included, starts this long after the one before.
inline constexpr float kLetterInterval = 0.24f;

enum class LetterPhase { FlyIn, Landing, Resting, Leaving };

// How a letter looks at one age.
struct LetterPose {
    LetterPhase phase = LetterPhase::FlyIn;
    Vec3 position;
    Vec2 scale;
    float grey = 0.0f;  // red, green and blue
    float alpha = 0.0f;
    float tiltX = 0.0f;  // degrees about the x axis, then about the y axis
    float tiltY = 0.0f;
};

// Lays out one centred line on the baseline `lineY` at depth `depth`, one letter per character,
// each starting kLetterInterval after the one before. Returns the time offset for the next line;
// an empty text adds nothing and returns `timeOffset`.
float addTextLine(TextScroller& scroller, RandomSource& random, const char* text, float lineY, float timeOffset,
                  float holdTime, float depth);

// The letter's look at `age` (not negative); depends on nothing but the letter and the age.
LetterPose poseLetter(const TextGlyph& letter, float age);

// Poses the letter for `showTime` and queues its splash when it has just landed or begun to leave.
// False, with nothing done, while the letter is not yet due.
bool animateLetter(TextGlyph& letter, float showTime, Array<RippleDrop>& drops, LetterPose& pose);

// Moves every letter that is due on to `showTime` as drawText does, queueing the splashes into
// `drops`, and draws nothing.
void animateText(TextScroller& scroller, Array<RippleDrop>& drops, float showTime);

// Draws every letter that is due with the text program, adding its colour to the frame, and
// queues the splashes into `drops`. Draws under the projection in force, the frame perspective.
void drawText(ProgramCache& programs, TextScroller& scroller, Array<RippleDrop>& drops, float showTime);
