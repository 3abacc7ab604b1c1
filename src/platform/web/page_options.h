#pragma once
// What the page offers in place of the dialog, from the dialog's own lists: sizes, aspects, samples,
// and the group's address for "Visit Us".
#include <string>

// The sizes a show may be drawn at besides the page's own box, as the Resolution list writes them.
struct PageSize {
    int width;
    int height;
};
inline constexpr PageSize kPageSizes[] = {
    {640, 360},  {640, 480},  {800, 600},   {1024, 576}, {1024, 768},
    {1280, 720}, {1280, 800}, {1280, 1024}, {1600, 900}, {1920, 1080},
};

// The offer as JSON: {"sizes":[{"text","width","height"}], "aspects":[{"text","value"}],
// "samples":[text], "showAspect":the picture's own width over height, "floatTargets":[WebGL
// extensions, any one of which the show needs], "address":text}; aspect values are the dialog's
// 16.16 numbers.
std::string pageOfferJson();

// The Aspect entry nearest to a box of width x height, as the dialog picks the one nearest to the
// desktop's shape.
int nearestAspectIndex(int width, int height);
