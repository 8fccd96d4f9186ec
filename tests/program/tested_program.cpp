// Which program the runs start: the one built here, or the one that
// TESTED_PROGRAM names when the tests run, such as the one an archive ships.

#include "program_runner.hpp"

#include <cstdlib>
#include <span>

#include "program_command.hpp"

std::vector<std::string> tested_program_command()
{
    const char* named = std::getenv("TESTED_PROGRAM");
    if (named == nullptr || *named == '\0') {
        std::vector<std::string> command(
            built_program_launcher.begin(), built_program_launcher.end());
        command.push_back(std::string(program_path_prefix) + built_program);
        return command;
    }
    // A .wasm is started by the launcher; anything else of the build's
    // platform by what runs that platform's programs here, which for a
    // command such as the npm package's is nothing.
    const std::string_view path = named;
    const std::span<const char* const> launcher = path.ends_with(".wasm")
        ? std::span<const char* const>(wasm_launcher)
        : std::span<const char* const>(program_launcher);
    std::vector<std::string> command(launcher.begin(), launcher.end());
    command.push_back(std::string(program_path_prefix).append(path));
    return command;
}
