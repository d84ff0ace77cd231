// velmora print: the game as a printable book (PDF). The printing itself is the program
// velmora-print beside the tool (cli/print/main.cpp), which this command becomes once the
// arguments are right.
#include "Arguments.h"
#include "Command.h"
#include "Paths.h"
#include "PrintArguments.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace velmora::cli {
namespace {

// The printing program: beside the running tool, or the installed kit's helper.
std::string printProgram() {
    const std::string self = paths::ownExecutable();
    if (self.empty())
        return {};
    return paths::helperProgram(self, "velmora-print");
}

int run(const std::vector<std::string>& args) {
    readPrintArguments(args); // a usage error is the tool's, before anything starts
    const std::string program = printProgram();
    std::error_code ec;
    if (program.empty() || !std::filesystem::is_regular_file(program, ec))
        throw std::runtime_error("brak programu drukującego velmora-print (" + program + ")");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::cout.flush();
    std::cerr.flush();
#ifdef _WIN32
    const intptr_t status = _spawnv(_P_WAIT, program.c_str(), argv.data());
    if (status >= 0)
        return static_cast<int>(status);
#else
    ::execv(program.c_str(), argv.data());
#endif
    throw std::runtime_error("nie można uruchomić " + program);
}

const Command& command() {
    static const Command c{"print", "składa z gry książkę do druku (PDF) albo e-book (EPUB)",
                           printUsage(), run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
