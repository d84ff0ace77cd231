// Whole files for the editor library's tests, which work in a TempFolder (TempFolder.h).
#pragma once

#include "TempFolder.h"

#include <fstream>
#include <iterator>
#include <string>

using velmora::test::TempFolder;

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}
