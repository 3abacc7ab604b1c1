// The show's nine shader texts, each between the web GL layer's prelude and epilogue, compiled
// and linked as GLSL ES 3.00 (the language WebGL 2 speaks) by glslang's reference front end.
#include "platform/web/gl/shader_prelude.h"
#include "embedded/data.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using webgl::ShaderStage;

struct Program {
    const char* name;
    const embedded::Blob& vertex;
    const embedded::Blob& fragment;
};

// Distortion and ripple share the full-screen quad's vertex shader. Each pair is linked, so
// outputs and inputs that do not match across stages fail as well.
const Program kPrograms[] = {
    {"distortion", embedded::shaders_fullscreen_quad_vert, embedded::shaders_distortion_frag},
    {"ripple", embedded::shaders_fullscreen_quad_vert, embedded::shaders_ripple_frag},
    {"glass", embedded::shaders_glass_vert, embedded::shaders_glass_frag},
    {"gloss", embedded::shaders_gloss_vert, embedded::shaders_gloss_frag},
    {"text", embedded::shaders_text_vert, embedded::shaders_text_frag},
};

// The wrapper returns the prelude, the text and the epilogue as views, and joining them gives
// exactly what glslang compiles. The text's length comes from the blob's size, not from a
// terminator.
std::string wrapped(ShaderStage stage, const embedded::Blob& text) {
    std::string source;
    for (std::string_view part : webgl::wrapShaderSource(stage, {std::string_view(text.text(), text.size)})) {
        source += part;
    }
    return source;
}

struct ToolResult {
    int status;
    std::string output;
};

// Standard error is merged into the pipe, so glslang's messages land in output for the failure
// message. The status stays -1 when the pipe cannot be opened, and pclose gives the wait status,
// which is 0 only for a clean exit.
ToolResult run(const std::string& command) {
    ToolResult result{-1, ""};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result.output += buffer;
    result.status = pclose(pipe);
    return result;
}

class ShaderPrelude : public testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes running at the same time from
        // sharing files.
        folder_ = fs::temp_directory_path() / ("web_gl_prelude_" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // glslang tells the stage by the file's extension; -l links the stages as one program.
    ToolResult compileAndLink(const Program& program) {
        const fs::path vertex = folder_ / (std::string(program.name) + ".vert");
        const fs::path fragment = folder_ / (std::string(program.name) + ".frag");
        // Each temporary stream is closed at the end of its statement, so the file is complete
        // before the validator runs. Binary mode keeps line endings as they are.
        std::ofstream(vertex, std::ios::binary) << wrapped(ShaderStage::Vertex, program.vertex);
        std::ofstream(fragment, std::ios::binary) << wrapped(ShaderStage::Fragment, program.fragment);
        // The validator's path comes from the build macro.
        return run(std::string(VELQORN_GLSLANG_VALIDATOR) + " -l " + vertex.string() + " " + fragment.string());
    }

    fs::path folder_;
};

// EXPECT rather than ASSERT lets every program be tried and reported.
TEST_F(ShaderPrelude, EveryShowProgramIsValidEsslThree) {
    for (const Program& program : kPrograms) {
        const ToolResult result = compileAndLink(program);
        EXPECT_EQ(result.status, 0) << program.name << ":\n" << result.output;
    }
}

}  // namespace
