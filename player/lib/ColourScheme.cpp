// The options file: the colour scheme's two keys, read and written through the profile store.
#include "Colours.h"

#include "ProfileStore.h"

namespace velmora::colours {

// Plain concatenation, so sideFolder must already end in a separator.
std::string optionsPath(const std::string& sideFolder) {
    return sideFolder + kOptionsFile;
}

// A missing key falls back to its default text; a text that is neither a name nor a number makes
// TextToColour throw ConversionError out of here.
Scheme readScheme(const std::string& optionsPath) {
    const ProfileStore store(optionsPath);
    const std::string background = store.ReadString(kSection, kKeyBackground, kDefaultBackground);
    const std::string text = store.ReadString(kSection, kKeyText, kDefaultText);
    Scheme scheme;
    scheme.background = TextToColour(background);
    scheme.text = TextToColour(text);
    return scheme;
}

void writeScheme(const std::string& optionsPath, const Scheme& scheme) {
    ProfileStore store(optionsPath, LinkPolicy::replace);
    store.WriteString(kSection, kKeyBackground, ColourToText(scheme.background));
    store.WriteString(kSection, kKeyText, ColourToText(scheme.text));
}

} // namespace velmora::colours
