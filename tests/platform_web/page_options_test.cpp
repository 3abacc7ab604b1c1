// What the page offers in place of the dialog's Aspect list, and which entry it preselects for a
// screen.
#include "platform/web/page_options.h"

#include "ui/option_lists.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

// Each aspect's value is the shape the show is letterboxed to: width over height, in 16.16.
TEST(PageOptions, EachAspectsValueIsItsWidthOverItsHeight) {
    const std::string offer = pageOfferJson();
    const std::regex entry("\\{\"text\":\"(\\d+):(\\d+)\",\"value\":(\\d+)\\}");
    int seen = 0;
    for (auto it = std::sregex_iterator(offer.begin(), offer.end(), entry); it != std::sregex_iterator(); ++it) {
        const double width = std::stod((*it)[1]);
        const double height = std::stod((*it)[2]);
        const double shape = std::stod((*it)[3]) / 65536.0;
        EXPECT_NEAR(shape, width / height, 1.0 / 65536.0) << (*it)[0];
        ++seen;
    }
    EXPECT_EQ(seen, static_cast<int>(std::size(kAspectRatios))) << offer;
}

TEST(PageOptions, TheScreensShapePreselectsTheNearestAspect) {
    const struct {
        int width, height;
        AspectRatio expected;
    } cases[] = {
        {1920, 1080, {16, 9}}, {1366, 768, {16, 9}}, {1440, 900, {16, 10}}, {1280, 1024, {5, 4}}, {1024, 768, {4, 3}},
    };
    for (const auto& c : cases) {
        const AspectRatio got = kAspectRatios[nearestAspectIndex(c.width, c.height)];
        EXPECT_EQ(got.numerator, c.expected.numerator) << c.width << "x" << c.height;
        EXPECT_EQ(got.denominator, c.expected.denominator) << c.width << "x" << c.height;
    }
}

}  // namespace
