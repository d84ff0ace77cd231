#include "SavedGame.h"

#include "Cp1250.h"
#include "GameFormat.h"
#include "Paths.h"

namespace velmora::saved {

namespace {
// Longest name (in bytes, before ".ini") kept: file systems take 255 bytes, and the store's
// temporary and lock files add their own suffixes to the name.
constexpr std::size_t kMaxName = 200;
} // namespace

std::string path(const std::string& sideFolder, const std::string& gameName) {
    std::string name = paths::safeFileName(gameName);
#ifndef _WIN32
    // File names here are UTF-8; the game name is Windows-1250.
    name = cp1250::toUtf8(name);
#endif
    // A name too long for the file system is cut at a character boundary.
    if (name.size() > kMaxName) {
        std::size_t cut = kMaxName;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return sideFolder + name + ".ini";
}

void save(const Engine& engine, const std::string& sideFolder) {
    ProfileStore store(path(sideFolder, engine.GameName), LinkPolicy::replace);
    store.WriteEntries({{kSection, kKeyParagraph, std::to_string(engine.CurrentParagraph)},
                        {kSection, kKeyInventory, engine.Inventory}});
}

void load(Engine& engine, const std::string& sideFolder) {
    const ProfileStore store(path(sideFolder, engine.GameName));
    std::int32_t number = store.ReadInteger(kSection, kKeyParagraph, game::kTargetStart);
    // Save never writes -2; loading it would run this Load again without end.
    if (number == game::kTargetLoad)
        number = game::kTargetStart;
    engine.enterPlace(number, store.ReadString(kSection, kKeyInventory, ""));
    // The moves before the load led elsewhere: none of them can be taken back.
    engine.clearHistory();
}

} // namespace velmora::saved
