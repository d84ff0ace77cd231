#include "Arguments.h"

#include "ProfileStore.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#ifdef __linux__
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
    std::istringstream in(expected);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    // A last word "NAME..." takes one or more arguments.
    const bool many = !words.empty() && words.back().size() > 3 &&
                      words.back().compare(words.back().size() - 3, 3, "...") == 0;
    if (a.positional.size() < words.size())
        throw UsageError("brak argumentu " + words[a.positional.size()] +
                         " (oczekiwano: " + expected + ")");
    if (a.positional.size() > words.size() && !many)
        throw UsageError("nadmiarowy argument „" + a.positional[words.size()] +
                         "” (oczekiwano: " + expected + ")");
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

bool wantsHelp(const std::vector<std::string>& args) {
    const auto end = std::find(args.begin(), args.end(), "--");
    return std::any_of(args.begin(), end,
                       [](const std::string& a) { return a == "--help" || a == "-h"; });
}

std::optional<std::string> outputOption(const Arguments& arguments) {
    auto output = arguments.value("--output");
    if (output && output->empty())
        throw UsageError("-o wymaga nazwy pliku");
    return output;
}

std::string usageErrorLine(const std::string& command, const std::string& message) {
    const std::string name = command.empty() ? "velmora" : "velmora " + command;
    return name + ": " + message + "; " + name + " --help opisuje " +
           (command.empty() ? "polecenia" : "polecenie");
}

namespace {

const char* const kStandardInputName = "standardowego wejścia";

#ifdef __linux__
// Standard input, whole, in a sealed file in memory; the file's path. The bytes go straight
// from standard input into that file, never through a buffer of their size, and at most one
// byte more than the kit reads is taken: a larger input is refused there (a file given as
// standard input is refused by its size before anything is read).
std::string standardInputFile() {
    const auto failed = [] {
        return std::runtime_error(std::string("nie można odczytać ") + kStandardInputName);
    };
    const auto tooLarge = [] {
        return std::runtime_error(std::string("dane ") + kStandardInputName + " są większe niż " +
                                  std::to_string(kMaxFileSize >> 20) +
                                  " MiB, więcej niż czyta zestaw");
    };
    struct stat given {};
    if (::fstat(STDIN_FILENO, &given) == 0 && S_ISREG(given.st_mode)) {
        const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
        if (at >= 0 && given.st_size - at > static_cast<off_t>(kMaxFileSize))
            throw tooLarge();
    }
    const int fd = ::memfd_create("velmora-standard-input", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        throw failed();
    const auto fail = [fd](std::runtime_error e) {
        ::close(fd);
        return e;
    };
    std::vector<char> buffer(std::size_t{1} << 16);
    std::size_t total = 0;
    for (;;) {
        // One byte past the limit is enough to know the input is too large.
        const std::size_t room = std::min(buffer.size(), kMaxFileSize + 1 - total);
        const ssize_t n = ::read(STDIN_FILENO, buffer.data(), room);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw fail(failed());
        }
        total += static_cast<std::size_t>(n);
        if (total > kMaxFileSize)
            throw fail(tooLarge());
        for (std::size_t done = 0; done < static_cast<std::size_t>(n);) {
            const ssize_t w = ::write(fd, buffer.data() + done, static_cast<std::size_t>(n) - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                throw fail(failed());
            done += static_cast<std::size_t>(w);
        }
    }
    // Sealed, the file is what was read, for every reader, to the end of the process.
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return "/proc/self/fd/" + std::to_string(fd);
}
#else
std::string standardInputFile() {
    throw std::runtime_error(std::string("ten system nie czyta gry ze ") + kStandardInputName);
}
#endif

} // namespace

std::string inputPath(const std::string& file) {
    if (file != kStandardInput)
        return file;
    static const std::string path = standardInputFile();
    return path;
}

void refuseStandardInput(const std::string& file, const std::string& what) {
    if (file == kStandardInput)
        throw UsageError("„-” (standardowe wejście) nie jest plikiem, do którego można zapisać " +
                         what);
}

std::string readInput(const std::string& file) {
    ReadFailure why = ReadFailure::cannotRead;
    auto bytes = readFileBytes(inputPath(file), &why);
    if (!bytes)
        throw ReadError(file, why);
    return std::move(*bytes);
}

void requireReadable(const ProfileStore& store) {
    if (const auto why = store.readFailure())
        throw ReadError(store.path(), *why);
}

} // namespace velmora::cli
