/*
 * Adds a --version flag and wraps CLI11 parsing into an exit code: kExitOk after help or version,
 * kExitUsage after a parse error, and no value when the tool should go on.
 */
#include "tool_cli.h"

#include "velqorn_version.h"

#include <iostream>
#include <string>

void addVersionFlag(CLI::App& app) { app.set_version_flag("--version", app.get_name() + " " + VELQORN_VERSION); }

std::optional<int> parseToolCli(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help or --version
        app.exit(e, std::cout, std::cerr);
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        app.exit(e, std::cout, std::cerr);
        return kExitUsage;
    }
    return std::nullopt;
}
