// flash_notes song.xm < rows > flashes
// flash_notes --colours
// Reads the rows of a song as xm2wav --rows writes them ("frame order row" a line) and prints, for
// every row, each lamp the show's light rules flash on it: "frame order row lamp pulse". A rule
// that alternates between lamps 2 and 3 prints lamp -1, since which of the two it lights depends on
// the rows the show happened to see before. --colours prints each lamp's colour instead,
// "lamp r g b" a line, the colour a recording of the show finds the lamp by.
#include "tool_cli.h"

#include "app/music_sync.h"
#include "fx/glass_scene.h"
#include "music/music.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

void printFlashes(const Module& module, long long frame, int order, int row) {
    for (const PulseTrigger& trigger : pulseTriggers()) {
        if (order < trigger.firstPosition || order > trigger.lastPosition) continue;
        for (int channel = trigger.firstChannel; channel <= trigger.lastChannel; ++channel) {
            if (!cellMatches(trigger, cellAt(module, order, row, channel))) continue;
            std::printf("%lld %d %d %d %.2f\n", frame, order, row, trigger.lamp, static_cast<double>(trigger.pulse));
        }
    }
}

void printColours() {
    for (int lamp = 0; lamp < kLampCount; ++lamp) {
        const Vec3& c = kLamps[lamp].colour;
        std::printf("%d %.3f %.3f %.3f\n", lamp, static_cast<double>(c.x), static_cast<double>(c.y),
                    static_cast<double>(c.z));
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Prints the lamps each row of a song flashes (rows read as xm2wav --rows writes them)", "flash_notes"};
    addVersionFlag(app);
    std::string songPath;
    bool colours = false;
    app.add_flag("--colours", colours, "print each lamp's colour, 'lamp r g b' a line, and nothing else");
    app.add_option("song", songPath, "the XM module");
    if (const auto exit = parseToolCli(app, argc, argv)) return *exit;
    if (colours) {
        printColours();
        return kExitOk;
    }
    if (songPath.empty()) {
        std::fprintf(stderr, "flash_notes: a song is needed\n");
        return kExitUsage;
    }

    std::ifstream in(songPath, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const Song module = bytes.empty() ? nullptr : loadSong(bytes.data(), bytes.size());
    if (!module) {
        std::fprintf(stderr, "flash_notes: cannot load %s\n", songPath.c_str());
        return kExitFailure;
    }
    long long frame = 0;
    int order = 0;
    int row = 0;
    while (std::scanf("%lld %d %d", &frame, &order, &row) == 3) printFlashes(*module, frame, order, row);
    return kExitOk;
}
