/*
 * Entry point of the tool: starts the terminal converter, answers a missing command, --help and
 * --version itself, then finds the command named by the first argument in the registry and runs it
 * with the remaining arguments. Commands enter the registry from other files during static
 * initialisation, which is why the registry lives in a function-local static. A UsageError from a
 * command becomes exit code 2 with the usage line, any other std::exception exit code 1 with the
 * command's name.
 */
#include "Arguments.h"
#include "Command.h"
#include "Memory.h"
#include "Terminal.h"

#include "VelmoraVersion.h"

#include <algorithm>
#include <iostream>

namespace velmora::cli {

std::vector<Command>& registry() {
    // A function-local static is built on first use, so commands that register during static
    // initialisation of other files find it constructed whatever order those files initialise in.
    static std::vector<Command> commands;
    return commands;
}

// Returns 1 so a command can write `return fail(...)` as its exit code.
int fail(const std::string& name, const std::string& message) {
    std::cerr << "velmora " << name << ": " << message << '\n';
    return 1;
}

// Exit code 2 marks a usage error, distinct from fail's 1.
int usageError(const Command& command, const std::string& message) {
    std::cerr << usageErrorLine(command.name, message) << '\n';
    return 2;
}

} // namespace velmora::cli

namespace {

void printOverview(std::ostream& out) {
    // A copy, so sorting for the listing leaves the registry's order alone.
    auto commands = velmora::cli::registry();
    std::sort(commands.begin(), commands.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    out << "Użycie: velmora POLECENIE [ARGUMENTY...]\n\n"
           "Narzędzie wiersza poleceń do plików gier Velmora (.pgt).\n\nPolecenia:\n";
    for (const auto& c : commands)
        out << "  " << c.name << std::string(c.name.size() < 10 ? 10 - c.name.size() : 1, ' ')
            << c.summary << '\n';
    out << "\nvelmora POLECENIE --help opisuje jedno polecenie; velmora --version podaje "
           "wersję.\n\n"
           "Tekst: argumenty i wyniki są w kodowaniu terminala (lokalizacji, np. UTF-8), pliki\n"
           "gier w Windows-1250; znaków sterujących z gry nie wypisuje się (pokazuje się \"?\").\n"
           "Znaku, którego Windows-1250 nie ma, nie zapisuje się: polecenie odmawia i nic nie\n"
           "zmienia. --raw przy get, set i sections przekazuje bajty bez zmian.\n";
}

} // namespace

int main(int argc, char** argv) {
    velmora::keepFreedMemory();
    using namespace velmora::cli;
    // Called before any output, so even the usage errors below pass through the converter.
    startTerminal();
    if (argc < 2) {
        std::cerr << usageErrorLine("", "brak polecenia") << '\n';
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printOverview(std::cout);
        return 0;
    }
    if (name == "--version") {
        std::cout << "velmora " << velmora::kVersion << '\n';
        return 0;
    }
    const auto& commands = registry();
    const auto it = std::find_if(commands.begin(), commands.end(),
                                 [&](const Command& c) { return c.name == name; });
    if (it == commands.end()) {
        std::cerr << usageErrorLine("", "nieznane polecenie „" + name + "”") << '\n';
        return 2;
    }
    // Only the arguments after the command name reach the command.
    const std::vector<std::string> args(argv + 2, argv + argc);
    // Checked before run, so a help request is answered without the command parsing its arguments.
    if (wantsHelp(args)) {
        std::cout << it->usage;
        return 0;
    }
    try {
        return it->run(args);
    } catch (const UsageError& e) {
        return usageError(*it, e.what());
    } catch (const std::exception& e) {
        return fail(name, e.what());
    }
}
