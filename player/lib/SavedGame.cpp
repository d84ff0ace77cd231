#include "SavedGame.h"

#include "FileNames.h"
#include "GameFormat.h"

namespace velmora::saved {

std::string path(const std::string& sideFolder, const std::string& gameName) {
    return sideFolder + filenames::nativeName(gameName) + ".ini";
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
