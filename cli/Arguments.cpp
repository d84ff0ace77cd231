#include "Arguments.h"

#include "ProfileStore.h"

#include <charconv>
#include <sstream>

namespace velmora::cli {

Arguments parseArguments(const std::vector<std::string>& args, const std::set<std::string>& flags,
                         const std::set<std::string>& valued) {
    Arguments out;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto& a = args[i];
        if (!options || a.size() < 2 || a.compare(0, 2, "--") != 0) {
            out.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            options = false;
            continue;
        }
        const auto eq = a.find('=');
        const std::string name = a.substr(0, eq);
        if (valued.count(name)) {
            if (eq != std::string::npos) {
                out.values[name] = a.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                out.values[name] = args[++i];
            } else {
                out.error = "opcja " + name + " wymaga wartości";
                return out;
            }
        } else if (flags.count(name) && eq == std::string::npos) {
            out.flags.insert(name);
        } else if (flags.count(name)) {
            out.error = "opcja " + name + " nie przyjmuje wartości";
            return out;
        } else {
            out.error = "nieznana opcja " + a;
            return out;
        }
    }
    return out;
}

std::vector<std::string> expandShortOption(std::vector<std::string> args,
                                           const std::string& shortName,
                                           const std::string& longName) {
    for (auto& a : args) {
        if (a == "--")
            break;
        if (a == shortName)
            a = longName;
    }
    return args;
}

std::optional<long long> parseCount(const std::string& text, long long min, long long max) {
    long long n = 0;
    const auto* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, n);
    if (text.empty() || ec != std::errc() || p != end || n < min || n > max)
        return std::nullopt;
    return n;
}

Arguments commandArguments(const std::vector<std::string>& args, const std::string& expected,
                           const std::set<std::string>& flags,
                           const std::set<std::string>& valued) {
    Arguments a = parseArguments(args, flags, valued);
    if (!a.error.empty())
        throw UsageError(a.error);
    std::istringstream words(expected);
    std::size_t count = 0;
    for (std::string word; words >> word;)
        ++count;
    if (a.positional.size() != count)
        throw UsageError("oczekiwano: " + expected);
    return a;
}

std::optional<long long> countOption(const Arguments& arguments, const std::string& name,
                                     long long min, long long max, const std::string& error) {
    const auto text = arguments.value(name);
    if (!text)
        return std::nullopt;
    const auto n = parseCount(*text, min, max);
    if (!n)
        throw UsageError(error);
    return n;
}

std::string readInput(const std::string& file) {
    ReadFailure why = ReadFailure::cannotRead;
    auto bytes = readFileBytes(file, &why);
    if (!bytes)
        throw std::runtime_error(readFailureText(file, why));
    return std::move(*bytes);
}

void requireReadable(const ProfileStore& store) {
    if (const auto why = store.readFailure())
        throw std::runtime_error(readFailureText(store.path(), *why));
}

} // namespace velmora::cli
