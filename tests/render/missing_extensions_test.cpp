/*
 * Checks that missingExtensions treats the list as whole, space-separated names and reports each
 * required extension it lacks, joined with ", ".
 */
#include "render/gl_entry_points.h"

#include <gtest/gtest.h>

namespace {

struct ExtensionListCase {
    const char* name;
    const char* extensionList;
    const char* expectedMissing;
};

// A null list and an empty one both report all four. A name that only begins with a required one,
// or only ends one, does not count, so neither prefix nor suffix matches pass.
const ExtensionListCase kExtensionListCases[] = {
    {"all four among others",
     "GL_ARB_multitexture GL_EXT_bgra GL_ARB_shader_objects GL_EXT_framebuffer_object GL_ARB_texture_float", ""},
    {"a trailing space as some drivers send it",
     "GL_ARB_texture_float GL_EXT_framebuffer_object GL_ARB_shader_objects GL_ARB_multitexture ", ""},
    {"no list at all", nullptr,
     "GL_ARB_multitexture, GL_ARB_shader_objects, GL_EXT_framebuffer_object, GL_ARB_texture_float"},
    {"an empty list", "",
     "GL_ARB_multitexture, GL_ARB_shader_objects, GL_EXT_framebuffer_object, GL_ARB_texture_float"},
    {"shader objects taken away", "GL_ARB_multitexture GL_EXT_framebuffer_object GL_ARB_texture_float",
     "GL_ARB_shader_objects"},
    {"only longer names that begin with the required ones",
     "GL_ARB_multitexture_x GL_ARB_shader_objects GL_EXT_framebuffer_object_blit GL_ARB_texture_float",
     "GL_ARB_multitexture, GL_EXT_framebuffer_object"},
    {"only shorter names that end the required ones",
     "GL_ARB_multitexture GL_ARB_shader_objects EXT_framebuffer_object GL_ARB_texture_float",
     "GL_EXT_framebuffer_object"},
};

TEST(MissingExtensions, NamesEveryRequiredExtensionTheListLacks) {
    for (const ExtensionListCase& c : kExtensionListCases) {
        EXPECT_EQ(missingExtensions(c.extensionList), c.expectedMissing) << c.name;
    }
}

}  // namespace
