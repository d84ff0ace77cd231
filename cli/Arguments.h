// The arguments of one command: positionals and "--name" options.
//
// Only arguments that start with "--" are options, so a value such as "-2" stays a positional;
// "--" alone ends the options. An option that takes a value is written "--name VALUE" or
// "--name=VALUE". An unknown option, a missing value or a flag given a value is a usage error.
#pragma once

#include "ProfileStore.h"

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values; // valued options given (the last one wins)
    std::set<std::string> flags;               // flags given
    std::string error;                         // a usage error, or empty

    bool has(const std::string& flag) const { return flags.count(flag) != 0; }
    std::optional<std::string> value(const std::string& name) const {
        const auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

Arguments parseArguments(const std::vector<std::string>& args, const std::set<std::string>& flags,
                         const std::set<std::string>& valued);

// The arguments with every `shortName` before a "--" written as `longName` ("-o" as "--output"),
// for the few options that also have a one-letter form.
std::vector<std::string> expandShortOption(std::vector<std::string> args,
                                           const std::string& shortName,
                                           const std::string& longName);

// A whole number in [min, max] from an option's text, or nothing.
std::optional<long long> parseCount(const std::string& text, long long min, long long max);

// Whether "--help" or "-h" is among the arguments before a "--" (after it every argument is a
// value, "--help" included).
bool wantsHelp(const std::vector<std::string>& args);

// A usage error of a command: main prints usageErrorLine(), exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The one line a usage error prints on standard error: "velmora COMMAND: MESSAGE; velmora
// COMMAND --help opisuje polecenie", without a new line. Every usage error of the tool and of
// its helper programs is said this way, so a script or a user sees what was wrong and where to
// read more, never the whole usage text. `command` empty: the tool itself ("velmora --help").
std::string usageErrorLine(const std::string& command, const std::string& message);

// The arguments of a command that takes exactly the positionals named in `expected`, one word
// each, as its usage names them ("PLIK SEKCJA KLUCZ"; a last word ending in "..." takes one or
// more, "GRA..."), and the given flags and valued options; a UsageError naming the missing or
// the extra argument otherwise.
Arguments commandArguments(const std::vector<std::string>& args, const std::string& expected,
                           const std::set<std::string>& flags = {},
                           const std::set<std::string>& valued = {});

// The value of the whole-number option `name` in [min, max], if it was given; a UsageError saying
// `error` when it is not such a number.
std::optional<long long> countOption(const Arguments& arguments, const std::string& name,
                                     long long min, long long max, const std::string& error);

// The value of "--output" ("-o"), when given; a UsageError when it is empty, for every command:
// an output needs a name.
std::optional<std::string> outputOption(const Arguments& arguments);

// "-" as a game names standard input, for every command that reads a game.
inline constexpr std::string_view kStandardInput = "-";

// The path a reading command opens for the game `file`: `file` itself, or for "-" a read-only
// file in memory holding standard input ("/proc/self/fd/N", sealed against writes). Standard
// input is read once, whole, on the first call, and every later call gives the same file, so
// commands whose readers take a path (the engine's walk, the terminal player, publishing) read
// standard input as they read a file. Throws the read error when standard input cannot be read
// or holds more than kMaxFileSize bytes.
std::string inputPath(const std::string& file);

// A UsageError for a command that writes its game when the game is "-": standard input is not a
// file that can be written. `what` says what the command would write.
void refuseStandardInput(const std::string& file, const std::string& what);

// The bytes of the file a command reads ("-": standard input, through inputPath()); ReadError
// naming FILE (exit status 1) when the file cannot be read.
std::string readInput(const std::string& file);
// Throws ReadError, as readInput does, unless the store can read its file. The store keeps what
// it read for the reads that follow, so the file is opened once.
void requireReadable(const ProfileStore& store);

} // namespace velmora::cli
