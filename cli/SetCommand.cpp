// velmora set: writes one value of a profile file, in place.
#include "Arguments.h"
#include "Command.h"

#include "ProfileStore.h"

namespace velmora::cli {
namespace {

const Command& command();

int run(const std::vector<std::string>& args) {
    const auto a = commandArguments(args, "FILE SECTION KEY VALUE");
    ProfileStore(a.positional[0]).WriteString(a.positional[1], a.positional[2], a.positional[3]);
    return 0;
}

const Command& command() {
    static const Command c{
        "set", "write one value of a game file",
        "Usage: velmora set FILE SECTION KEY VALUE\n\n"
        "Writes VALUE (bytes unchanged; game files are Windows-1250) as KEY in SECTION. An\n"
        "existing entry is replaced in place; a new key goes after the last entry of its section,\n"
        "a new section after the last one, and the file is created when missing. Every other\n"
        "byte of the file stays. The write is atomic. A value with a line break, a key holding\n"
        "\"=\" or starting with \"[\" or \";\", or a section name holding \"]\" is refused.\n"
        "Arguments after \"--\" are taken as they are, even when they start with \"--\".\n\n"
        "Exit status: 0 written, 1 refused or not writable (the file is left as it was),\n"
        "2 usage error.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
