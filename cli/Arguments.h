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

// A usage error of a command: main prints the message and the command's usage, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The arguments of a command that takes exactly the positionals named in `expected`, one word
// each, as its usage names them ("PLIK SEKCJA KLUCZ"), and the given flags and valued options; a
// UsageError otherwise.
Arguments commandArguments(const std::vector<std::string>& args, const std::string& expected,
                           const std::set<std::string>& flags = {},
                           const std::set<std::string>& valued = {});

// The value of the whole-number option `name` in [min, max], if it was given; a UsageError saying
// `error` when it is not such a number.
std::optional<long long> countOption(const Arguments& arguments, const std::string& name,
                                     long long min, long long max, const std::string& error);

// The bytes of the file a command reads; an error "nie można odczytać pliku FILE" (exit status 1)
// when the file cannot be read.
std::string readInput(const std::string& file);
// Throws the same error as readInput unless the store can read its file. The store keeps what
// it read for the reads that follow, so the file is opened once.
void requireReadable(const ProfileStore& store);

} // namespace velmora::cli
