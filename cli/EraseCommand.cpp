// velmora erase: removes a section from a profile file.
#include "Arguments.h"
#include "Command.h"

#include "ProfileStore.h"

namespace velmora::cli {
namespace {

const Command& command();

int run(const std::vector<std::string>& args) {
    const auto a = commandArguments(args, "FILE SECTION");
    const auto& file = a.positional[0];
    readInput(file);
    ProfileStore(file).EraseSection(a.positional[1]);
    return 0;
}

const Command& command() {
    static const Command c{
        "erase", "remove a section (a paragraph) from a game file",
        "Usage: velmora erase FILE SECTION\n\n"
        "Removes the header and every entry of SECTION (of every section of that name, matched\n"
        "without regard to letter case). A missing section is not an error and writes nothing.\n\n"
        "Exit status: 0 done, 1 the file cannot be read or written, 2 usage error.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
