// The generated games a benchmark program runs on, made once per size and kept for the run (a
// program uses one seed).
#pragma once

#include "GameGenerator.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace velmora::bench {

// The bytes of a generated game of `paragraphs` paragraphs.
inline const std::string& game(int paragraphs, std::uint64_t seed) {
    static std::map<int, std::string> games;
    auto& bytes = games[paragraphs];
    if (bytes.empty())
        bytes = gen::generateGame({paragraphs, seed});
    return bytes;
}

// The same game written to "<name>-<paragraphs>.pgt" in the temporary folder, once per size.
inline std::string gameFile(const std::string& name, int paragraphs, std::uint64_t seed) {
    const auto path = (std::filesystem::temp_directory_path() /
                       (name + "-" + std::to_string(paragraphs) + ".pgt"))
                          .string();
    static std::map<int, bool> written;
    if (!written[paragraphs]) {
        gen::writeGame(path, {paragraphs, seed});
        written[paragraphs] = true;
    }
    return path;
}

} // namespace velmora::bench
