// velmora_gen --paragraphs N [--seed S] OUT: writes a large game file, laid out as the editor
// writes one (see gen/GameGenerator.h).
#include "GameGenerator.h"

#include <charconv>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

namespace {

int usage() {
    std::cerr << "Usage: velmora_gen --paragraphs N [--seed S] OUT\n";
    return 2;
}

template <typename T> bool number(const char* text, T& out) {
    const auto end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace

int main(int argc, char** argv) {
    velmora::gen::Options options;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--paragraphs" && i + 1 < argc) {
            if (!number(argv[++i], options.paragraphs) || options.paragraphs < 0)
                return usage();
        } else if (arg == "--seed" && i + 1 < argc) {
            if (!number(argv[++i], options.seed))
                return usage();
        } else if (!arg.empty() && arg[0] != '-' && out.empty()) {
            out = arg;
        } else {
            return usage();
        }
    }
    if (out.empty())
        return usage();
    try {
        velmora::gen::writeGame(out, options);
    } catch (const std::exception& e) {
        std::cerr << "velmora_gen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
