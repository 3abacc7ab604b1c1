/*
 * Lays out the invitation in the text scroller: each line gets a height, a hold time and a depth
 * from its index alone, and addTextLine chains the lines in time, each starting where the previous
 * one's letters ended.
 */
#include "app/message.h"

#include "fx/text_scroller.h"

namespace {

// Three rows of lines repeat down the screen; the farewell sits alone, lower and further back.
constexpr float kRowTopY = -500.0f;
constexpr float kRowSpacing = 210.0f;
constexpr int kRowsPerPage = 3;
constexpr float kFarewellY = -1620.0f;
constexpr float kLineDepth = 1000.0f;
constexpr float kFarewellDepth = 1800.0f;
constexpr float kLineHold = 10.0f;
constexpr float kForeverHold = 100000.0f;  // longer than any show
// Lines from index 15 on, the last three, hold forever.
constexpr int kFirstLastingLine = 15;
constexpr int kFarewellLine = kMessageLineCount - 1;

}  // namespace

const char* const kMessageLines[kMessageLineCount] = {
    "now that we are back",
    "we invite you to_____",
    "the velqorn bbq!___________________________",
    "2010-06-05, 19:00 cet",
    "jugendpark koeln_____",
    "cologne, __germany_________________________",
    "bring your own_ meat_",
    "and _your_ own_ beer_",
    "we__ bring the_ rest_______________________",
    "_get all the details_",
    "and last minute info_",
    "at velqorn.example.org_____________________",
    "credits:_____________",
    "",
    "_kemri  ____sornvale  _____vek_____________",
    "______________________velqorn______________",
    "we were never gone_____________________________________________________________________________________________",
    "you may press escape now",
};

MessageLineLayout messageLineLayout(int line) {
    const bool farewell = line == kFarewellLine;
    return {
        farewell ? kFarewellY : kRowTopY - static_cast<float>(line % kRowsPerPage) * kRowSpacing,
        line >= kFirstLastingLine ? kForeverHold : kLineHold,
        farewell ? kFarewellDepth : kLineDepth,
    };
}

float addMessage(TextScroller& scroller, RandomSource& random) {
    float timeOffset = kMessageStartOffset;
    for (int line = 0; line < kMessageLineCount; ++line) {
        const MessageLineLayout layout = messageLineLayout(line);
        // Each call returns the offset after its letters, which becomes the next line's start.
        timeOffset =
            addTextLine(scroller, random, kMessageLines[line], layout.lineY, timeOffset, layout.holdTime, layout.depth);
    }
    return timeOffset;
}
