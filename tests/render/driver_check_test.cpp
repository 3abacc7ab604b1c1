/*
 * Checks missingEntryPoints on the test context's driver: with every pointer fetched it names
 * nothing, and with two pointers cleared it names only glActiveTextureARB.
 */
#include "render/gl_entry_points.h"
#include "support/gl_test_context.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DriverCheckTest : public GLTest {};

TEST_F(DriverCheckTest, LlvmpipeHasEverythingTheShowCalls) { EXPECT_EQ(missingEntryPoints(), ""); }

TEST_F(DriverCheckTest, NamesOnlyTheMissingEntriesTheShowCalls) {
    const auto activeTexture = ext::glActiveTextureARB;
    const auto blit = ext::glBlitFramebuffer;
    ext::glActiveTextureARB = nullptr;
    ext::glBlitFramebuffer = nullptr;  // fetched, never called
    const std::string missing = missingEntryPoints();
    // Both pointers are restored before the EXPECT, so a failure can't leave them null for later
    // tests.
    ext::glActiveTextureARB = activeTexture;
    ext::glBlitFramebuffer = blit;
    EXPECT_EQ(missing, "glActiveTextureARB");
}

}  // namespace
