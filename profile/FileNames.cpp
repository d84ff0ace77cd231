#include "FileNames.h"

#include "Cp1250.h"

#include <algorithm>
#include <cctype>

namespace velmora::filenames {

namespace {

// Whether `c` may not stand in a file name on some platform the kit runs on.
bool refused(char c) {
    const auto u = static_cast<unsigned char>(c);
    return cp1250::isControl(u) || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
           c == '"' || c == '<' || c == '>' || c == '|';
}

#ifdef _WIN32
// Whether `stem` is a name Windows keeps for a device, in any letter case.
bool deviceName(std::string stem) {
    static const char* const kDevices[] = {
        "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
        "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
    for (char& c : stem)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(std::begin(kDevices), std::end(kDevices), stem) != std::end(kDevices);
}
#endif

#ifndef _WIN32
// `name` cut to at most `bytes` bytes without splitting a UTF-8 character.
std::string cutAtCharacter(std::string name, std::size_t bytes) {
    if (name.size() <= bytes)
        return name;
    std::size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    name.resize(cut);
    return name;
}
#endif

} // namespace

std::string safeName(const std::string& name) {
    std::string out = name;
    std::replace_if(out.begin(), out.end(), refused, '_');
    if (out.empty() || out == "." || out == "..")
        return "_";
#ifdef _WIN32
    while (!out.empty() && (out.back() == '.' || out.back() == ' '))
        out.back() = '_';
    if (deviceName(out.substr(0, out.find('.'))))
        return "_" + out;
#endif
    return out;
}

std::string nativeName(const std::string& name) {
#ifdef _WIN32
    // Windows' own calls take the name's Windows-1250 bytes as they are.
    return safeName(name).substr(0, kMaxNameBytes);
#else
    return cutAtCharacter(cp1250::toUtf8(safeName(name)), kMaxNameBytes);
#endif
}

std::string gameFileBase(const std::string& gameName) {
    return nativeName(gameName.empty() ? std::string(kUnnamedGame) : gameName);
}

} // namespace velmora::filenames
