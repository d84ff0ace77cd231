/*
 * Finds where the player's files live by probing the file system and the environment on each call,
 * keeping no state. folderOf and baseNameOf split an executable path; installedDataFolder
 * recognises a "<prefix>/bin/" layout. dataFile and helperProgram try the file beside the program
 * first, then the installed layout, while sideFolder uses the program's own folder only for a
 * non-installed, writable one. The Windows and POSIX branches are chosen at compile time by
 * _WIN32.
 */
#include "Paths.h"

#include "FileNames.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace velmora::paths {

const char* executableSuffix() {
#ifdef _WIN32
    return ".exe";
#else
    return "";
#endif
}

std::string ownExecutable() {
#ifdef _WIN32
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // GetModuleFileNameA returns MAX_PATH when the path was cut short, so a truncated path, like a
    // failure (0), gives the empty string.
    return length == 0 || length == MAX_PATH ? std::string() : std::string(path, length);
#else
    std::error_code ec;
    // With the error-code overload a missing /proc link sets ec instead of throwing, and the
    // result is empty.
    const auto self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
#endif
}

char separator() {
#ifdef _WIN32
    return '\\';
#else
    return '/';
#endif
}

namespace {

bool isSeparator(char c) {
    // A backslash is a separator only in the Windows build; on POSIX it is an ordinary file-name
    // byte.
    return c == '/' || (separator() == '\\' && c == '\\');
}

std::string withSeparator(std::string folder) {
    if (folder.empty() || !isSeparator(folder.back()))
        folder += separator();
    return folder;
}

bool endsWithNoCase(const std::string& text, const std::string& tail) {
    if (tail.size() > text.size())
        return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        // Compares the last tail.size() bytes of text; the casts keep bytes above 127 from
        // reaching tolower as negative values, which it does not accept.
        auto a = static_cast<unsigned char>(text[text.size() - tail.size() + i]);
        auto b = static_cast<unsigned char>(tail[i]);
        if (std::tolower(a) != std::tolower(b))
            return false;
    }
    return true;
}

// Whether new files can be made in `folder` by this process. Root passes every permission
// check, so for root a folder without any write bit counts as read-only too, as the store does.
bool folderWritable(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
#ifdef _WIN32
    return _access(folder.c_str(), 2) == 0;
#else
    if (::access(folder.c_str(), W_OK) != 0)
        return false;
    // access() succeeds for root whatever the mode bits say, so the bits are read directly: a
    // folder with mode 0555 fails here.
    if (::geteuid() == 0) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0 || (st.st_mode & 0222) == 0)
            return false;
    }
    return true;
#endif
}

#ifndef _WIN32
// $`variable` when it is an absolute path, else $HOME/`fallback`.
std::string xdgFolder(const char* variable, const char* fallback) {
    // A relative value, e.g. XDG_DATA_HOME=data, is passed over.
    if (const char* xdg = std::getenv(variable); xdg && *xdg == '/')
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/" + fallback;
    // With neither variable usable the folder is /tmp.
    return "/tmp";
}
#endif

bool isFile(const std::string& path) {
    std::error_code ec;
    // Anything that exists and is not a directory counts; errors from the checks read as false
    // rather than throwing.
    return !path.empty() && fs::exists(path, ec) && !fs::is_directory(path, ec);
}

} // namespace

std::string userDataFolder() {
#ifdef _WIN32
    if (const char* appData = std::getenv("APPDATA"); appData && *appData)
        return appData;
    return ".";
#else
    return xdgFolder("XDG_DATA_HOME", ".local/share");
#endif
}

std::string userStateFolder() {
#ifdef _WIN32
    if (const char* local = std::getenv("LOCALAPPDATA"); local && *local)
        return local;
    return userDataFolder();
#else
    return xdgFolder("XDG_STATE_HOME", ".local/state");
#endif
}

std::string folderOf(const std::string& executablePath) {
    // Cuts after the last separator and keeps it: "/usr/bin/velmora-player" gives "/usr/bin/", and
    // a bare "story" gives "./" (".\\" on Windows).
    const auto cut = executablePath.find_last_of(separator() == '\\' ? "/\\" : "/");
    if (cut == std::string::npos)
        return withSeparator(".");
    return withSeparator(executablePath.substr(0, cut + 1));
}

std::string baseNameOf(const std::string& executablePath) {
    const auto cut = executablePath.find_last_of(separator() == '\\' ? "/\\" : "/");
    // The suffix test ignores case, so on Windows "C:\\games\\Story.EXE" gives "Story".
    std::string name = cut == std::string::npos ? executablePath : executablePath.substr(cut + 1);
    const std::string suffix = executableSuffix();
    if (!suffix.empty() && endsWithNoCase(name, suffix))
        name.resize(name.size() - suffix.size());
    return name;
}

std::optional<std::string> installedDataFolder(const std::string& executablePath) {
    const std::string own = folderOf(executablePath);
    // "<prefix>/bin/": the folder's own name, without its separator.
    const std::string folder = own.substr(0, own.size() - 1);
    const auto cut = folder.find_last_of(separator() == '\\' ? "/\\" : "/");
    if (folder.substr(cut == std::string::npos ? 0 : cut + 1) != "bin")
        return std::nullopt;
    // lexically_normal folds the ".." without touching the disk, so "/usr/bin/" leads to
    // "/usr/share/velmora"; make_preferred turns "/" into "\\" on Windows.
    const std::string data =
        (fs::path(own) / ".." / "share" / "velmora").lexically_normal().make_preferred().string();
    std::error_code ec;
    if (!fs::is_directory(data, ec))
        return std::nullopt;
    return withSeparator(data);
}

std::string dataFile(const std::string& executablePath, const std::string& name) {
    const std::string beside = folderOf(executablePath) + name;
    // The beside copy wins even for an installed program, so a file placed next to it is used
    // instead of the shared one.
    if (isFile(beside))
        return beside;
    if (const auto data = installedDataFolder(executablePath); data && isFile(*data + name))
        return *data + name;
    return beside;
}

std::string helperProgram(const std::string& executablePath, const std::string& name) {
    const std::string beside = folderOf(executablePath) + name + executableSuffix();
    if (isFile(beside))
        return beside;
    // Only an installed program looks further; when the helper is missing there too, the beside
    // path is returned.
    if (const auto data = installedDataFolder(executablePath)) {
        // "<prefix>/share/velmora/" -> "<prefix>/libexec/velmora/".
        const std::string helper =
            (fs::path(*data) / ".." / ".." / "libexec" / "velmora" / (name + executableSuffix()))
                .lexically_normal()
                .make_preferred()
                .string();
        if (isFile(helper))
            return helper;
    }
    return beside;
}

std::string sideFolder(const std::string& executablePath) {
    const std::string own = folderOf(executablePath);
    // Installation is tested first, so an installed player never uses its own folder even when
    // that folder is writable.
    const bool installed = installedDataFolder(executablePath).has_value();
    if (!installed && folderWritable(own))
        return own;
    // Installed players share the "player" folder whatever their file name; other copies get one
    // folder per base name, passed through filenames::safeName.
    std::string folder =
        withSeparator(userDataFolder()) + "velmora" + separator() +
        (installed ? std::string("player") : filenames::safeName(baseNameOf(executablePath)));
    std::error_code ec;
    fs::create_directories(folder, ec); // a failure shows later as the store's write error
    return withSeparator(folder);
}

std::optional<std::string> chooseGameFile(const std::string& executablePath,
                                          const std::vector<std::string>& arguments) {
    // The game file named after the executable comes before any argument, so a player built for
    // one game ignores a file passed to it.
    std::string own = folderOf(executablePath) + baseNameOf(executablePath) + ".pgt";
    if (isFile(own))
        return own;
    // Only the first argument is looked at; one naming a folder or nothing that exists yields no
    // game.
    if (!arguments.empty() && isFile(arguments.front()))
        return arguments.front();
    return std::nullopt;
}

} // namespace velmora::paths
