// The one temporary folder of the tests: a fresh folder under the system's temporary folder for
// one test, removed with everything in it when the test ends. Plain C++, for GoogleTest and
// QtTest alike.
#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include <stdlib.h>

namespace velmora::test {

class TempFolder {
public:
    // "<temp>/velmora-<tag>-XXXXXX", made by mkdtemp (so no other process can have it).
    explicit TempFolder(std::string_view tag = "test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("velmora-" + std::string(tag) + "-XXXXXX"))
                .string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp " + pattern + " failed");
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // A test may have taken the write bits away; give them back so everything can go.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ec))
            if (!entry.is_symlink(ec))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without a separator at its end.
    const std::filesystem::path& path() const { return m_path; }
    // The folder with a separator at its end (as side folders are given).
    std::string folder() const { return m_path.string() + "/"; }
    // `name` (which may hold folders) inside the folder.
    std::string file(std::string_view name) const { return folder() + std::string(name); }
    // Writes `bytes` as file(name), making the folders on the way; gives its path.
    std::string write(std::string_view name, std::string_view bytes) const {
        const std::string where = file(name);
        std::filesystem::create_directories(std::filesystem::path(where).parent_path());
        std::ofstream(where, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return where;
    }

private:
    std::filesystem::path m_path;
};

} // namespace velmora::test
