/*
 * Tests createShaderProgram and useProgram on the driver by swapping two entry points for counting
 * wrappers. SetUp saves the real pointers before installing the wrappers and zeroes the counts.
 * TearDown puts the real pointers back and makes program 0 current, so each test starts unpatched
 * and with no program. The counts show when useProgram skips the driver call and how many shader
 * objects a failed build created.
 */
#include "render/shader_program.h"

#include "render/gl_entry_points.h"
#include "support/gl_test_context.h"

#include <gtest/gtest.h>

namespace {

// Counts the calls that reach the driver, then forwards them.
int useProgramCalls = 0;
int shaderObjectsCreated = 0;
// The wrappers forward through these pointers, so they must be saved before the wrappers are
// installed, as SetUp does.
ext::glUseProgramObjectARB_t realUseProgram = nullptr;
ext::glCreateShaderObjectARB_t realCreateShader = nullptr;

void APIENTRY countingUseProgram(GLhandle program) {
    ++useProgramCalls;
    realUseProgram(program);
}
GLhandle APIENTRY countingCreateShader(GLenum type) {
    ++shaderObjectsCreated;
    return realCreateShader(type);
}

constexpr const char* kVertex = "void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }\n";
constexpr const char* kFragment = "void main() { gl_FragColor = vec4(1.0); }\n";
constexpr const char* kBroken = "void main() { this is not glsl }\n";

class ShaderProgramTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        realUseProgram = ext::glUseProgramObjectARB;
        realCreateShader = ext::glCreateShaderObjectARB;
        ext::glUseProgramObjectARB = countingUseProgram;
        ext::glCreateShaderObjectARB = countingCreateShader;
        useProgramCalls = 0;
        shaderObjectsCreated = 0;
    }
    void TearDown() override {
        ext::glUseProgramObjectARB = realUseProgram;
        ext::glCreateShaderObjectARB = realCreateShader;
        // Runs with the real entry point restored, so this call is not counted, and it leaves 0
        // recorded as current.
        useProgram(device().programs, 0);
    }
};

TEST_F(ShaderProgramTest, NewProgramIsCurrentSoSwitchingToItCallsNothing) {
    const ShaderProgram program = createShaderProgram(device(), kVertex, kFragment);
    ASSERT_NE(program, 0u);
    EXPECT_EQ(device().programs.current, program);
    GLint current = 0;
    glGetIntegerv(0x8B8D /* GL_CURRENT_PROGRAM */, &current);
    EXPECT_EQ(static_cast<unsigned>(current), program);
    EXPECT_TRUE(messages().empty());

    // Creating the program may itself have called the entry point, so the count restarts here.
    useProgramCalls = 0;
    useProgram(device().programs, program);
    EXPECT_EQ(useProgramCalls, 0);
    useProgram(device().programs, 0);
    EXPECT_EQ(useProgramCalls, 1);
    useProgram(device().programs, 0);
    EXPECT_EQ(useProgramCalls, 1) << "0 when 0 is current makes no call";
}

TEST_F(ShaderProgramTest, BrokenFragmentShaderShowsItsLogAndYieldsZero) {
    EXPECT_EQ(createShaderProgram(device(), kVertex, kBroken), 0u);
    // Two shader objects were created: the vertex shader compiled, so the fragment shader was
    // created before its compile failed.
    EXPECT_EQ(shaderObjectsCreated, 2);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].caption, "shader compile error");
    EXPECT_FALSE(messages()[0].text.empty());
}

TEST_F(ShaderProgramTest, BrokenVertexShaderSkipsTheFragmentShader) {
    EXPECT_EQ(createShaderProgram(device(), kBroken, kFragment), 0u);
    // One: the failed vertex shader stops the build before a fragment shader object is created.
    EXPECT_EQ(shaderObjectsCreated, 1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].caption, "shader compile error");
}

// After a failed build, current holds the unfinished program's handle rather than 0. Switching to
// 0 is therefore not skipped: it makes one call and then records 0.
TEST_F(ShaderProgramTest, FailedProgramStaysRecordedAndAnyOtherHandleSwitches) {
    useProgram(device().programs, 0);
    EXPECT_EQ(createShaderProgram(device(), kBroken, kFragment), 0u);
    EXPECT_NE(device().programs.current, 0u) << "the unfinished program stays recorded";
    useProgramCalls = 0;
    useProgram(device().programs, 0);
    EXPECT_EQ(useProgramCalls, 1);
    EXPECT_EQ(device().programs.current, 0u);
}

}  // namespace
