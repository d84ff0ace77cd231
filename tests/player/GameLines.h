// Game files written into a test's temporary folder (TempFolder.h) as the editor writes them:
// Windows-1250 bytes, CR LF line ends.
#pragma once

#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace velmora::testing {

using velmora::test::TempFolder;

// Writes `lines` (joined with "\n" in the source) with CR LF line ends as `name` in `folder`;
// returns the path.
inline std::string writeLines(const TempFolder& folder, std::string_view name,
                              std::string_view lines) {
    std::string bytes;
    for (char c : lines) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return folder.write(name, bytes);
}

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace velmora::testing
