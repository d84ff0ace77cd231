// velmora sections: the section names of a profile file.
#include "Arguments.h"
#include "Command.h"

#include "ProfileStore.h"

#include <iostream>

namespace velmora::cli {
namespace {

const Command& command();

int run(const std::vector<std::string>& args) {
    const auto a = commandArguments(args, "FILE");
    const auto& file = a.positional[0];
    const ProfileStore store(file);
    requireReadable(store);
    for (const auto& name : store.ReadSections())
        std::cout << name << '\n';
    return 0;
}

const Command& command() {
    static const Command c{
        "sections", "list the section names of a game file",
        "Usage: velmora sections FILE\n\n"
        "Prints every section name, one a line, in file order, bytes unchanged (game files are\n"
        "Windows-1250).\n\n"
        "Exit status: 0 done, 1 the file cannot be read, 2 usage error.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
