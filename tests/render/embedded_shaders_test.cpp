/*
 * Pins the embedded shader sources byte for byte and checks that they compile. A 64-bit digest per
 * file catches any changed byte, line ends included. The size and strlen checks show that each
 * blob is zero-terminated right after its last byte, with no zero inside. On the driver, each
 * vertex and fragment pair is built through createShaderProgram, and any message raised becomes a
 * failure.
 */
#include "embedded/data.h"
#include "render/gl_entry_points.h"
#include "render/shader_program.h"
#include "support/byte_digest.h"
#include "support/gl_test_context.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One vertex source can serve two programs: fullscreen_quad.vert appears twice here but only once
// in the digest table.
struct ShaderPair {
    const char* name;
    const embedded::Blob& vertex;
    const embedded::Blob& fragment;
    std::size_t vertexBytes, fragmentBytes;
};

const ShaderPair kShowShaders[] = {
    {"distortion", embedded::shaders_fullscreen_quad_vert, embedded::shaders_distortion_frag, 148, 434},
    {"ripple", embedded::shaders_fullscreen_quad_vert, embedded::shaders_ripple_frag, 148, 496},
    {"glass", embedded::shaders_glass_vert, embedded::shaders_glass_frag, 199, 2861},
    {"gloss", embedded::shaders_gloss_vert, embedded::shaders_gloss_frag, 193, 284},
    {"text", embedded::shaders_text_vert, embedded::shaders_text_frag, 464, 388},
};

// Every byte of every source file, line ends and trailing blanks included.
const struct {
    const char* name;
    const embedded::Blob& file;
    std::uint64_t digest;
} kShaderFileDigests[] = {
    {"fullscreen_quad.vert", embedded::shaders_fullscreen_quad_vert, 0x609B32D06AABB7CCull},
    {"distortion.frag", embedded::shaders_distortion_frag, 0x31F81DE7217D632Cull},
    {"ripple.frag", embedded::shaders_ripple_frag, 0x851902BD1EAC83C6ull},
    {"glass.vert", embedded::shaders_glass_vert, 0x522240B164FCEEA9ull},
    {"glass.frag", embedded::shaders_glass_frag, 0xDBA65C8723E8C04Dull},
    {"gloss.vert", embedded::shaders_gloss_vert, 0x77F1FD3D6E23DA7Eull},
    {"gloss.frag", embedded::shaders_gloss_frag, 0x8C517589A43836DEull},
    {"text.vert", embedded::shaders_text_vert, 0x0724D3A989284A22ull},
    {"text.frag", embedded::shaders_text_frag, 0x9CBC9D077718087Aull},
};

TEST(EmbeddedShaders, KeepTheirExactBytes) {
    for (const auto& f : kShaderFileDigests) {
        EXPECT_EQ(fnv1a64(f.file.bytes, f.file.size), f.digest) << f.name;
    }
    for (const ShaderPair& s : kShowShaders) {
        EXPECT_EQ(s.vertex.size, s.vertexBytes) << s.name;
        EXPECT_EQ(s.fragment.size, s.fragmentBytes) << s.name;
        EXPECT_EQ(std::strlen(s.vertex.text()), s.vertex.size) << s.name << ": zero-terminated, no inner zero";
        EXPECT_EQ(std::strlen(s.fragment.text()), s.fragment.size) << s.name;
    }
    // The text program keeps its carriage returns and tabs.
    EXPECT_NE(std::strstr(embedded::shaders_text_vert.text(), "{\r\n\tvec4 pos="), nullptr);
    // 464 - 6 points at the last 6 bytes of the 464-byte source, so STREQ also shows that nothing
    // follows them.
    EXPECT_STREQ(embedded::shaders_text_vert.text() + 464 - 6, "}\r\n\r\n\n");
    EXPECT_STREQ(embedded::shaders_text_frag.text() + 388 - 4, "}\r\n\n");
}

using EmbeddedShadersOnDriver = GLTest;

TEST_F(EmbeddedShadersOnDriver, AllCompileAsTheyStand) {
    for (const ShaderPair& s : kShowShaders) {
        const ShaderProgram program = createShaderProgram(device(), s.vertex.text(), s.fragment.text());
        EXPECT_NE(program, 0u) << s.name;
        // Every message raised while building fails the test with its text. The list is then
        // emptied, so each program's messages are judged alone.
        for (const auto& m : messages()) ADD_FAILURE() << s.name << ": " << m.text;
        messages().clear();
    }
    // Leaves program 0 current, so later tests start with no program bound.
    useProgram(device().programs, 0);
}

}  // namespace
