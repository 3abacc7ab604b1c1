#pragma once

class RandomSource;
struct TextScroller;

// The invitation, line by line. Underscores and blanks are letters too: each takes its turn in
// the schedule, so they set the pauses between the words and lines.
inline constexpr int kMessageLineCount = 18;
extern const char* const kMessageLines[kMessageLineCount];

// The first letter lands about twenty seconds into the show.
inline constexpr float kMessageStartOffset = -20.64f;

// Where and for how long one line of the message is shown.
struct MessageLineLayout {
    float lineY;     // baseline
    float holdTime;  // in letter steps; the last lines stay for good
    float depth;     // distance from the viewer
};

MessageLineLayout messageLineLayout(int line);

// Lays out the whole message in line order; returns the time offset after the last letter.
float addMessage(TextScroller& scroller, RandomSource& random);
