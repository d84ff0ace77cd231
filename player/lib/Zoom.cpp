/*
 * Snaps, steps and stores the zoom percentage. read snaps the number kept under kKey in the
 * options file's colour section to a step of kSteps. larger and smaller move to the neighbouring
 * step.
 */
#include "Zoom.h"

#include "Colours.h"
#include "ProfileStore.h"

#include <cstdlib>

namespace velmora::zoom {

int nearestStep(int percent) {
    // The strict < keeps the earlier, lower step on a tie: 225 is 25 from both 200 and 250, so the
    // result is 200.
    int best = kSteps.front();
    for (const int step : kSteps)
        if (std::abs(step - percent) < std::abs(best - percent))
            best = step;
    return best;
}

int larger(int percent) {
    for (const int step : kSteps)
        if (step > percent)
            return step;
    return kSteps.back();
}

int smaller(int percent) {
    for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it)
        if (*it < percent)
            return *it;
    return kSteps.front();
}

int read(const std::string& optionsPath) {
    const ProfileStore store(optionsPath);
    const ProfileSection options = store.ReadSection(colours::kSection);
    const auto text = options.value(kKey);
    const auto value = text ? parseInt32(*text) : std::nullopt;
    return value ? nearestStep(*value) : kNormal;
}

void write(const std::string& optionsPath, int percent) {
    ProfileStore(optionsPath, LinkPolicy::replace)
        .WriteString(colours::kSection, kKey, std::to_string(percent));
}

} // namespace velmora::zoom
