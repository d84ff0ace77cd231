// The velmora tool's commands. Each command lives in its own file and registers itself with a
// static Registrar; main() finds it by name.
//
// A command gets its arguments after the command name and returns the exit status: 0 on success,
// 1 on an error (the message on standard error), 2 on a usage error. "--help" among the arguments
// prints the command's usage and returns 0.
//
// A usage error is one line on standard error, said by usageErrorLine() (Arguments.h): a command
// throws UsageError("what was wrong") from run(), and main() prints "velmora NAME: what was
// wrong; velmora NAME --help opisuje polecenie" and returns 2. commandArguments() throws it for
// unknown options, missing values and a wrong count of positionals.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velmora::cli {

struct Command {
    std::string name;
    std::string summary; // one line for the overview
    std::string usage;   // the full usage text, printed by --help
    std::function<int(const std::vector<std::string>& args)> run;
};

std::vector<Command>& registry();

struct Registrar {
    explicit Registrar(Command command) { registry().push_back(std::move(command)); }
};

// Prints "velmora <name>: <message>" on standard error and returns 1.
int fail(const std::string& name, const std::string& message);
// Prints the usage error's one line (usageErrorLine, Arguments.h) on standard error and
// returns 2.
int usageError(const Command& command, const std::string& message);

} // namespace velmora::cli
