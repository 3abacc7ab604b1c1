/*
 * Checks rasterizeTriangle's coverage on a one-byte-per-pixel image: which rows and columns a
 * triangle fills, that every order of its corners fills the same pixels, and that nothing is
 * written outside the image. GuardedImage places the pixels between two runs of guard bytes and
 * prints the result as text. pictureOf builds the expected text from spans, so a mismatch shows
 * both pictures.
 */
#include "fx/rasterize_triangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A small image with guard bytes before and after, so a write outside it shows.
class GuardedImage {
public:
    static constexpr int kGuard = 64;
    static constexpr std::uint8_t kGuardByte = 0x5a;

    // The pixels start kGuard bytes into storage_, so an index up to 64 before the first pixel or
    // after the last lands on a guard byte rather than outside the vector.
    GuardedImage(int width, int height)
        : storage_(static_cast<std::size_t>(width) * height + 2 * kGuard, 0), image_{width, height, 1, nullptr} {
        std::fill_n(storage_.begin(), kGuard, kGuardByte);
        std::fill_n(storage_.end() - kGuard, kGuard, kGuardByte);
        image_.pixels = storage_.data() + kGuard;
    }

    ImageBuffer& image() { return image_; }
    std::uint8_t at(int x, int y) const { return image_.pixels[y * image_.width + x]; }

    bool guardsIntact() const {
        return std::all_of(storage_.begin(), storage_.begin() + kGuard,
                           [](std::uint8_t b) { return b == kGuardByte; }) &&
               std::all_of(storage_.end() - kGuard, storage_.end(), [](std::uint8_t b) { return b == kGuardByte; });
    }

    // One line per row, '#' for a set pixel.
    std::string picture() const {
        std::string text;
        for (int y = 0; y < image_.height; ++y) {
            // Any value other than 0 or 255, such as a partly covered pixel, shows as '?' and
            // fails the comparison.
            for (int x = 0; x < image_.width; ++x) text += at(x, y) == 255 ? '#' : at(x, y) == 0 ? '.' : '?';
            text += '\n';
        }
        return text;
    }

private:
    std::vector<std::uint8_t> storage_;
    ImageBuffer image_;
};

struct Span {
    int row, begin, end;  // pixels begin..end-1 of the row are set
};

std::string pictureOf(int width, int height, const std::vector<Span>& spans) {
    std::string text;
    for (int y = 0; y < height; ++y) {
        std::string row(width, '.');
        for (const Span& s : spans) {
            if (s.row == y) std::fill(row.begin() + s.begin, row.begin() + s.end, '#');
        }
        text += row + '\n';
    }
    return text;
}

struct TriangleCase {
    const char* name;
    Vec3 a, b, c;
    std::vector<Span> spans;
};

// In the first case, row 2 runs from x = 1 to 9, so pixels 1 to 8 are set. On row 3 the slanted
// edge is at x = 7, giving pixels 1 to 6, and row 6 holds only the bottom corner and stays empty.
const TriangleCase kTriangleCases[] = {
    {"an integer top row is covered, from ceil(left) to ceil(right) exclusive",
     {1, 2, 0},
     {9, 2, 0},
     {1, 6, 0},
     {{2, 1, 9}, {3, 1, 7}, {4, 1, 5}, {5, 1, 3}}},
    {"a row through the integer bottom vertex is not covered",
     {1, 2, 0},
     {1, 6, 0},
     {9, 6, 0},
     {{3, 1, 3}, {4, 1, 5}, {5, 1, 7}}},
    {"all three vertices on one row fill nothing", {0, 3, 0}, {5, 3, 0}, {9, 3, 0}, {}},
    {"fractional rows start at ceil(top) and stop before ceil(bottom)",
     {2.5f, 1.5f, 0},
     {10.5f, 1.5f, 0},
     {2.5f, 4.5f, 0},
     {{2, 3, 10}, {3, 3, 7}, {4, 3, 4}}},
    {"less than a row high fills nothing", {1, 2.25f, 0}, {9, 2.25f, 0}, {5, 2.75f, 0}, {}},
    {"the walkers switch edges at the middle vertex",
     {4, 0, 0},
     {8, 4, 0},
     {0, 8, 0},
     {{1, 4, 5}, {2, 3, 6}, {3, 3, 7}, {4, 2, 8}, {5, 2, 6}, {6, 1, 4}, {7, 1, 2}}},
};

TEST(RasterizeTriangle, CoverageRules) {
    for (const TriangleCase& c : kTriangleCases) {
        // Every order of the corners fills the same pixels.
        Vec3 corners[3] = {c.a, c.b, c.c};
        // Sorting with the same order that next_permutation uses starts at the first permutation,
        // so the loop visits all six orders of three distinct corners.
        std::sort(corners, corners + 3,
                  [](const Vec3& l, const Vec3& r) { return l.x != r.x ? l.x < r.x : l.y < r.y; });
        do {
            GuardedImage image(12, 10);
            rasterizeTriangle(corners[0], corners[1], corners[2], image.image());
            EXPECT_EQ(image.picture(), pictureOf(12, 10, c.spans)) << c.name;
        } while (std::next_permutation(corners, corners + 3, [](const Vec3& l, const Vec3& r) {
            return l.x != r.x ? l.x < r.x : l.y < r.y;
        }));
    }
}

struct ClipCase {
    const char* name;
    Vec3 a, b, c;
};

// Corners on quarter pixels and edges with power-of-two heights, so the edge positions are exact
// floats and moving a triangle by whole pixels moves its pixels alike.
const ClipCase kClipCases[] = {
    {"past the left edge", {-9.25f, 2.5f, 0}, {5.75f, 6.5f, 0}, {-3.25f, 10.5f, 0}},
    {"past the right edge", {10.5f, 1.25f, 0}, {26.5f, 5.25f, 0}, {12.5f, 9.25f, 0}},
    {"past the top edge", {2.5f, -12.25f, 0}, {13.5f, -4.25f, 0}, {6.5f, 3.75f, 0}},
    {"past the bottom edge", {1.25f, 9.5f, 0}, {14.25f, 13.5f, 0}, {4.25f, 17.5f, 0}},
    {"past every edge at once", {-20.25f, -20.5f, 0}, {44.75f, 11.5f, 0}, {-4.25f, 43.5f, 0}},
    {"wholly outside", {-30.5f, 2.5f, 0}, {-20.25f, 4.5f, 0}, {-25.75f, 6.5f, 0}},
};

TEST(RasterizeTriangle, ClipsToTheImage) {
    constexpr int kSize = 16;
    // 48 exceeds how far any corner lies outside the 16 pixel window, e.g. -20.5 becomes 27.5 and
    // 44.75 becomes 92.75, so no triangle is clipped in the 112 pixel image.
    constexpr int kShift = 48;  // places the small image's window in the middle of a big one
    for (const ClipCase& c : kClipCases) {
        GuardedImage small(kSize, kSize);
        rasterizeTriangle(c.a, c.b, c.c, small.image());
        // A write outside the 16 x 16 pixels would change a guard byte.
        EXPECT_TRUE(small.guardsIntact()) << c.name;

        GuardedImage big(kSize + 2 * kShift, kSize + 2 * kShift);
        const auto shifted = [](const Vec3& p) { return Vec3{p.x + kShift, p.y + kShift, 0}; };
        rasterizeTriangle(shifted(c.a), shifted(c.b), shifted(c.c), big.image());
        int differences = 0;
        for (int y = 0; y < kSize; ++y) {
            // The unclipped triangle's pixels inside the window must equal the clipped ones, so
            // clipping drops outside pixels without moving or adding any inside.
            for (int x = 0; x < kSize; ++x) differences += small.at(x, y) != big.at(x + kShift, y + kShift);
        }
        EXPECT_EQ(differences, 0) << c.name << "\n" << small.picture();
    }
}

}  // namespace
