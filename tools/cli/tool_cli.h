#pragma once
// The tools' command line: one parser and one set of conventions for all of them.
#include <CLI/CLI.hpp>

#include <optional>

// Exit codes the tools share.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // input or output failed
inline constexpr int kExitUsage = 2;    // the command line was wrong

// Adds --version (the tool's name and the project's version) to a parser made as
// CLI::App app{"what the tool does", "name"}; -h/--help come with CLI11.
void addVersionFlag(CLI::App& app);

// Parses the command line. Returns the exit code when the tool should stop now: 0 after --help
// or --version (printed on standard output), kExitUsage after a usage error (on standard error).
std::optional<int> parseToolCli(CLI::App& app, int argc, char** argv);
