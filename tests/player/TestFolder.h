// A fresh temporary folder per test, and game files written into it as the editor writes them
// (Windows-1250 bytes, CR LF line ends).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace velmora::testing {

class TestFolder {
public:
    TestFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-player-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TestFolder() {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder with a trailing "/".
    std::string path() const { return m_path + "/"; }
    std::string file(std::string_view name) const { return path() + std::string(name); }

    // Writes `lines` (joined with "\n" in the source) with CR LF line ends; returns the path.
    std::string write(std::string_view name, std::string_view lines) const {
        std::string bytes;
        for (char c : lines) {
            if (c == '\n')
                bytes += '\r';
            bytes += c;
        }
        const std::string where = file(name);
        std::filesystem::create_directories(std::filesystem::path(where).parent_path());
        std::ofstream(where, std::ios::binary) << bytes;
        return where;
    }

private:
    std::string m_path;
};

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace velmora::testing
