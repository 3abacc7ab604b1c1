// The layers hold: every #include under src/ follows an edge the table below allows, the core
// includes nothing but the standard library (and render/ the GL headers), everything outside
// music/ (src/, tools/, bench/ and tests/) reaches the music through its front door, and only the
// backends ask which platform they are built for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
    std::string_view folder;                   // under src/: "fx", "platform/sdl", "platform/web/gl"
    std::vector<std::string_view> mayInclude;  // the folders, or single headers ("render/gl.h"), its
                                               // files may include besides their own
    bool systemHeaders;                        // may include headers beyond the C++ standard library
};

// Outside music/, the music library is reached through its front door and the two interfaces a
// host implements for it; the rest are the player's own parts.
constexpr std::string_view kMusicDoors[] = {"music/music.h", "music/audio_stream.h", "music/thread_service.h"};

// Files outside music/ that look into the player, and why (paths from the project's root).
struct MusicInsider {
    std::string_view path;  // a file, or a folder ending in '/'
    std::string_view why;
};
constexpr MusicInsider kMusicInsiders[] = {
    {"tests/music/", "the music library's own tests"},
    {"tests/platform_sdl/audio_thread_realtime_test.cpp", "runs the player's audio thread on the backend's thread"},
    {"tests/platform_sdl/sdl_audio_position_test.cpp", "plays a written module into the SDL stream's ring"},
    {"tests/fuzz/xm_player_fuzzer.cpp", "drives the sequencer and the chunk renderer directly"},
    {"tests/app/show_song_test.cpp", "checks the instruments and samples of the show's song"},
    {"tests/app/main_loop_test.cpp", "stands in for the audio thread: writes the chunk playing and its snapshot"},
    {"tools/xm_writer/", "writes modules for the tests with the player's effect numbers"},
};

// Dependencies point one way: from the entry point down to base. A lower layer that needs a value
// from a higher one declares it and is handed it; it never includes the higher one's headers.
// "embedded" is the generated data header.
const std::vector<Layer> kLayers = {
    {"base", {}, false},
    {"music", {"base"}, false},
    {"image", {"base"}, false},
    {"render", {"base"}, true},  // the GL headers, in render/gl.h only in practice
    {"textures", {"base", "image", "render", "embedded"}, false},
    {"fx", {"base", "image", "render", "textures", "embedded"}, false},
    {"ui", {"base"}, false},
    {"app", {"base", "music", "image", "render", "textures", "fx", "ui", "embedded"}, false},
    {"platform/win32", {"base", "music", "render", "ui", "app"}, true},
    {"platform/sdl", {"base", "music", "render", "ui", "app", "platform/gtk"}, true},
    {"platform/gtk", {"base", "ui"}, true},
    {"platform/egl", {"base", "music", "render", "ui", "app"}, true},
    {"platform/web", {"base", "music", "render", "ui", "app", "platform/web/gl"}, true},
    // GL 1.1 on WebGL 2, below the core that calls it: it knows render/ only for the GL names and
    // the list of entry points it hands out.
    {"platform/web/gl", {"base", "render/gl.h", "render/gl_entry_points.h"}, true},
};

const Layer* layerNamed(std::string_view folder) {
    for (const Layer& layer : kLayers) {
        if (layer.folder == folder) return &layer;
    }
    return nullptr;
}

// The layer a path relative to src/ (or an include written "fx/ripple.h") belongs to: the deepest
// folder of the table that holds it ("platform/web/gl" inside "platform/web"), else its first
// folder, or its first two under platform/.
std::string layerOf(std::string_view path) {
    std::string_view deepest;
    for (const Layer& layer : kLayers) {
        const bool holds = path.starts_with(layer.folder) && path.substr(layer.folder.size()).starts_with('/');
        if (holds && layer.folder.size() > deepest.size()) deepest = layer.folder;
    }
    if (!deepest.empty()) return std::string(deepest);
    const size_t first = path.find('/');
    if (first == std::string_view::npos) return std::string(path);
    if (path.substr(0, first) != "platform") return std::string(path.substr(0, first));
    const size_t second = path.find('/', first + 1);
    return std::string(path.substr(0, second));
}

bool isCoreLayer(std::string_view folder) { return !folder.starts_with("platform/"); }

// What is wrong with a file outside music/ including `header` ("" when nothing is).
std::string checkMusicDoor(std::string_view header) {
    if (layerOf(header) != "music") return "";
    if (std::find(std::begin(kMusicDoors), std::end(kMusicDoors), header) != std::end(kMusicDoors)) return "";
    return "reaches the music library through music/music.h (and the interfaces audio_stream.h, "
           "thread_service.h) only, not " +
           std::string(header);
}

// What is wrong with `from` including `header` ("" when nothing is); `quoted` for "...", not <...>.
std::string checkInclude(std::string_view from, std::string_view header, bool quoted) {
    const Layer* layer = layerNamed(from);
    if (!layer) return "src/" + std::string(from) + " is not in the table of layers";
    if (quoted) {
        const std::string target = layerOf(header);
        if (target == from) return "";
        if (const std::string door = checkMusicDoor(header); !door.empty()) return std::string(from) + " " + door;
        const auto& allowed = layer->mayInclude;
        if (std::find(allowed.begin(), allowed.end(), target) != allowed.end()) return "";
        if (std::find(allowed.begin(), allowed.end(), header) != allowed.end()) return "";
        return std::string(from) + " must not include " + std::string(header);
    }
    // Standard C++ headers have no extension and no folder.
    const bool standard = header.find('.') == std::string_view::npos && header.find('/') == std::string_view::npos;
    if (standard || layer->systemHeaders) return "";
    return std::string(from) + " must include only the standard library, not <" + std::string(header) + ">";
}

// Every rule a file under src/ breaks, one line each, as "src/fx/ripple.h:3: ...".
std::vector<std::string> brokenRules(const fs::path& source) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    static const std::regex platformTest(R"(\b_WIN32\b|\b__linux__\b|\b__APPLE__\b)");
    const fs::path relative = source.lexically_relative(VELQORN_SOURCE_DIR);
    const std::string from = layerOf(relative.generic_string());
    std::vector<std::string> broken;
    std::ifstream in(source);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = "src/" + relative.generic_string() + ":" + std::to_string(number) + ": ";
        std::smatch match;
        if (std::regex_search(line, match, include)) {
            const std::string problem = checkInclude(from, match[2].str(), match[1].str() == "\"");
            if (!problem.empty()) broken.push_back(where + problem);
        } else if (isCoreLayer(from) && std::regex_search(line, platformTest)) {
            broken.push_back(where + "only the backends under src/platform/ ask which platform they are on");
        }
    }
    return broken;
}

// The music includes of a file outside src/ that break the front-door rule, as
// "tests/app/x_test.cpp:3: ...".
std::vector<std::string> musicDoorsBroken(const fs::path& source, const std::string& relative) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> broken;
    std::ifstream in(source);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, include)) continue;
        const std::string problem = checkMusicDoor(match[1].str());
        if (!problem.empty()) broken.push_back(relative + ":" + std::to_string(number) + ": " + problem);
    }
    return broken;
}

bool looksIntoThePlayer(std::string_view relative) {
    return std::any_of(std::begin(kMusicInsiders), std::end(kMusicInsiders), [&](const MusicInsider& insider) {
        return insider.path.ends_with('/') ? relative.starts_with(insider.path) : relative == insider.path;
    });
}

TEST(LayerRules, EveryIncludeUnderSrcFollowsAnAllowedEdge) {
    std::vector<std::string> broken;
    int filesRead = 0;
    for (const auto& entry : fs::recursive_directory_iterator(VELQORN_SOURCE_DIR)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) continue;
        ++filesRead;
        for (std::string& problem : brokenRules(path)) broken.push_back(std::move(problem));
    }
    ASSERT_GT(filesRead, 0) << "no sources under " << VELQORN_SOURCE_DIR;
    std::string report;
    for (const std::string& problem : broken) report += problem + "\n";
    EXPECT_TRUE(broken.empty()) << report;
}

TEST(LayerRules, ToolsBenchesAndTestsUseTheMusicFrontDoor) {
    std::vector<std::string> broken;
    for (const std::string_view folder : {"tools", "bench", "tests"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(VELQORN_PROJECT_DIR) / folder)) {
            const fs::path& path = entry.path();
            if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) continue;
            const std::string relative = path.lexically_relative(VELQORN_PROJECT_DIR).generic_string();
            if (looksIntoThePlayer(relative)) continue;
            for (std::string& problem : musicDoorsBroken(path, relative)) broken.push_back(std::move(problem));
        }
    }
    std::string report;
    for (const std::string& problem : broken) report += problem + "\n";
    EXPECT_TRUE(broken.empty()) << report;
}

// The edges the architecture forbids stay forbidden: widening a row of the table to silence the
// test above fails here.
TEST(LayerRules, TheTableRefusesTheEdgesTheArchitectureForbids) {
    struct Edge {
        std::string_view from;
        std::string_view header;
        bool quoted;
    };
    const Edge forbidden[] = {
        {"base", "music/module.h", true},
        {"music", "render/gl.h", true},  // the player and xm2wav build without GL
        {"music", "fx/scene_cues.h", true},
        {"music", "app/sync_state.h", true},
        {"music", "platform/sdl/sdl_audio_stream.h", true},
        {"image", "render/gl.h", true},  // the decoder, jpeg2pnm and the fuzzer build without GL
        {"image", "textures/texture_builders.h", true},
        {"image", "GL/gl.h", false},
        {"render", "fx/glass_scene.h", true},
        {"textures", "fx/vector_font.h", true},
        {"fx", "app/sync_state.h", true},  // the scene declares what it reads; app fills it
        {"fx", "ui/display_settings.h", true},
        {"fx", "music/module.h", true},
        {"ui", "fx/ripple.h", true},
        {"ui", "render/gl_device.h", true},
        {"app", "platform/sdl/sdl_gl_device.h", true},  // only the backend knows its own device
        {"app", "music/module_player.h", true},         // callers use the music through its front door
        {"platform/web", "music/module_player.h", true},
        {"platform/sdl", "music/module.h", true},
        {"app", "SDL.h", false},
        {"app", "windows.h", false},
        {"fx", "unistd.h", false},
        {"platform/gtk", "fx/ripple.h", true},
        {"platform/win32", "platform/sdl/sdl_gl_device.h", true},
        {"platform/web/gl", "render/gl_device.h", true},  // only the GL names and the entry-point list
        {"platform/web/gl", "render/shader_program.h", true},
        {"platform/web/gl", "app/show_state.h", true},
        {"platform/web/gl", "music/music.h", true},
        {"platform/web/gl", "platform/web/web_gl_device.h", true},  // the device above it uses it, not back
    };
    for (const Edge& edge : forbidden) {
        EXPECT_NE(checkInclude(edge.from, edge.header, edge.quoted), "") << edge.from << " -> " << edge.header;
    }
}

}  // namespace
