// Inside each library the includes point one way. A header and the .cpp of the same name are one
// unit; a unit that reaches itself again through the includes of its files is a cycle, and the
// files that close it are named.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One file under src/, its path and its quoted includes as written ("music/module.h").
struct SourceFile {
    std::string path;
    std::vector<std::string> includes;
};

// The unit a file belongs to: its path without the extension.
std::string unitOf(std::string_view path) {
    const size_t dot = path.rfind('.');
    return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

// The library of a path: its first folder, or its first two under platform/.
std::string libraryOf(std::string_view path) {
    const size_t first = path.find('/');
    if (first == std::string_view::npos) return "";
    if (path.substr(0, first) != "platform") return std::string(path.substr(0, first));
    return std::string(path.substr(0, path.find('/', first + 1)));
}

// The include that makes one unit depend on another, as "music/sequencer.cpp includes music/sequencer_row.h".
using Edges = std::map<std::string, std::map<std::string, std::string>>;

Edges unitEdges(const std::vector<SourceFile>& files) {
    Edges edges;
    for (const SourceFile& file : files) {
        const std::string from = unitOf(file.path);
        edges[from];
        for (const std::string& header : file.includes) {
            const std::string to = unitOf(header);
            if (to == from || libraryOf(header) != libraryOf(file.path)) continue;
            edges[from].try_emplace(to, file.path + " includes " + header);
        }
    }
    return edges;
}

// The shortest way from `start` back to itself, as the includes along it; empty when there is none.
std::vector<std::string> shortestCycleThrough(const Edges& edges, const std::string& start) {
    std::map<std::string, std::string> cameFrom;
    std::vector<std::string> frontier = {start};
    while (!frontier.empty() && !cameFrom.contains(start)) {
        std::vector<std::string> next;
        for (const std::string& unit : frontier) {
            const auto out = edges.find(unit);
            if (out == edges.end()) continue;
            for (const auto& [to, include] : out->second) {
                if (cameFrom.try_emplace(to, unit).second) next.push_back(to);
            }
        }
        frontier = std::move(next);
    }
    if (!cameFrom.contains(start)) return {};
    std::vector<std::string> path;
    std::string unit = start;
    do {
        const std::string& previous = cameFrom.at(unit);
        path.push_back(edges.at(previous).at(unit));
        unit = previous;
    } while (unit != start);
    std::reverse(path.begin(), path.end());
    return path;
}

struct Cycle {
    std::set<std::string> units;        // the units on it
    std::vector<std::string> includes;  // the includes that close it, in order round the cycle
};

// The shortest cycle through each unit that is on one, each cycle once.
std::vector<Cycle> includeCycles(const std::vector<SourceFile>& files) {
    const Edges edges = unitEdges(files);
    std::vector<Cycle> cycles;
    for (const auto& [unit, out] : edges) {
        std::vector<std::string> includes = shortestCycleThrough(edges, unit);
        if (includes.empty()) continue;
        Cycle cycle{{}, std::move(includes)};
        for (const std::string& include : cycle.includes)
            cycle.units.insert(unitOf(include.substr(0, include.find(' '))));
        const bool seen =
            std::any_of(cycles.begin(), cycles.end(), [&](const Cycle& other) { return other.units == cycle.units; });
        if (!seen) cycles.push_back(std::move(cycle));
    }
    return cycles;
}

std::vector<SourceFile> sourcesUnder(const fs::path& root) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<SourceFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) continue;
        SourceFile file{path.lexically_relative(root).generic_string(), {}};
        std::ifstream in(path);
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (std::regex_search(line, match, include)) file.includes.push_back(match[1].str());
        }
        files.push_back(std::move(file));
    }
    return files;
}

TEST(IncludeCycles, NoUnitUnderSrcReachesItselfThroughItsIncludes) {
    const std::vector<SourceFile> files = sourcesUnder(VELQORN_SOURCE_DIR);
    ASSERT_FALSE(files.empty()) << "no sources under " << VELQORN_SOURCE_DIR;
    std::string report;
    for (const Cycle& cycle : includeCycles(files)) {
        for (const std::string& include : cycle.includes) report += "src/" + include + "\n";
        report += "\n";
    }
    EXPECT_TRUE(report.empty()) << "files that include each other:\n" << report;
}

// The finder on small trees: what is a cycle and what is not.
TEST(IncludeCycles, FindsTheUnitsThatIncludeEachOther) {
    struct Case {
        const char* what;
        std::vector<SourceFile> files;
        std::vector<std::set<std::string>> cycles;
    };
    const Case cases[] = {
        {"a .cpp including its own header", {{"m/a.h", {}}, {"m/a.cpp", {"m/a.h"}}}, {}},
        {"a chain", {{"m/a.cpp", {"m/b.h"}}, {"m/b.cpp", {"m/c.h"}}, {"m/c.h", {}}}, {}},
        {"two .cpp files each including the other's header",
         {{"m/a.h", {}}, {"m/a.cpp", {"m/b.h"}}, {"m/b.h", {}}, {"m/b.cpp", {"m/a.h"}}},
         {{"m/a", "m/b"}}},
        {"a header-only unit including the header of the .cpp that includes it",
         {{"m/a.h", {}}, {"m/a.cpp", {"m/frames.h"}}, {"m/frames.h", {"m/a.h"}}},
         {{"m/a", "m/frames"}}},
        {"three units in a ring, beside a unit outside it",
         {{"m/a.cpp", {"m/b.h"}}, {"m/b.h", {"m/c.h"}}, {"m/c.cpp", {"m/a.h", "m/d.h"}}, {"m/d.h", {}}},
         {{"m/a", "m/b", "m/c"}}},
        {"a ring with a shorter cycle inside it",
         {{"m/a.cpp", {"m/c.h"}}, {"m/b.cpp", {"m/a.h", "m/c.h"}}, {"m/c.cpp", {"m/b.h"}}},
         {{"m/a", "m/b", "m/c"}, {"m/b", "m/c"}}},
        {"two libraries with units of the same names", {{"m/a.cpp", {"n/a.h"}}, {"n/a.cpp", {"m/a.h"}}}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::set<std::string>> found;
        for (const Cycle& cycle : includeCycles(c.files)) found.push_back(cycle.units);
        EXPECT_EQ(found, c.cycles) << c.what;
    }
}

}  // namespace
