// velmora get: one value of a profile file, bytes unchanged.
#include "Arguments.h"
#include "Command.h"

#include "ProfileStore.h"

#include <iostream>

namespace velmora::cli {
namespace {

const Command& command();

int run(const std::vector<std::string>& args) {
    const auto a = commandArguments(args, "FILE SECTION KEY", {"--int", "--bool"}, {"--default"});
    if (a.has("--int") && a.has("--bool"))
        throw UsageError("--int and --bool exclude each other");
    const auto& file = a.positional[0];
    const ProfileStore store(file);
    requireReadable(store);
    const auto& section = a.positional[1];
    const auto& key = a.positional[2];
    const auto def = a.value("--default");
    if (a.has("--int") || a.has("--bool")) {
        std::int32_t fallback = 0;
        if (def) {
            const auto n = parseInt32(*def);
            if (!n)
                throw UsageError("--default must be an integer with --int or --bool");
            fallback = *n;
        }
        if (a.has("--int"))
            std::cout << store.ReadInteger(section, key, fallback) << '\n';
        else
            std::cout << (store.ReadBool(section, key, fallback != 0) ? 1 : 0) << '\n';
    } else {
        std::cout << store.ReadString(section, key, def.value_or("")) << '\n';
    }
    return 0;
}

const Command& command() {
    static const Command c{
        "get", "print one value of a game file",
        "Usage: velmora get FILE SECTION KEY [--default TEXT] [--int] [--bool]\n\n"
        "Prints the value of KEY in SECTION and a newline, its bytes unchanged (game files are\n"
        "Windows-1250). Names match without regard to letter case. A missing entry prints\n"
        "TEXT (empty without --default).\n\n"
        "  --default TEXT  what a missing entry reads as\n"
        "  --int           read as an integer: decimal, or hexadecimal after $, x or 0x;\n"
        "                  a missing or unreadable value gives the default (0 without one)\n"
        "  --bool          read as an integer and print 1 when it is not zero, else 0\n\n"
        "Exit status: 0 done, 1 the file cannot be read, 2 usage error.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
