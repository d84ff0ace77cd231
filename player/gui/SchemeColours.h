// The colour scheme on screen: scheme values as Qt colours and back, the windows that take the
// scheme, and the Colours command.
#pragma once

#include "Colours.h"

#include <QColor>
#include <cstdint>
#include <string>

class PlayerDialogs;
class QWidget;

namespace velmora::scheme {

// The two parts of the scheme; each has its design colour, the colour every target of that part
// has before a scheme is applied.
enum class Part { Background, Text };
QColor designColour(Part part);

// The colour a scheme value shows as: an RGB value as it is (the top byte ignored); system colour
// n (0x80000000 + n) as the desktop palette's colour of that element now (black for an n the
// table does not know); "clNone" as the design colour of the part.
QColor toQColor(std::int32_t value, Part part);
// An RGB colour in the scheme's layout, 0x00BBGGRR.
std::int32_t fromQColor(const QColor& colour);

// A window that takes the scheme's colours.
class SchemeTarget {
public:
    virtual ~SchemeTarget() = default;
    virtual void applyBackground(const QColor& colour) = 0;
    virtual void applyText(const QColor& colour) = 0;
};

// Applies both parts of `scheme` to `target`.
void applyScheme(SchemeTarget& target, const colours::Scheme& scheme);
// Reads the options file and applies it to `target`. Both texts are converted before either
// colour is applied, so an unreadable text (colours::ConversionError, left to the caller's error
// guard) changes nothing.
void loadScheme(SchemeTarget& target, const std::string& optionsPath);

// The Colours command. Reads both keys (an unreadable text throws ConversionError before any
// dialog); shows the background chooser preset with the stored background, and on confirmation
// applies the colour to `main` and then `info`; then the same with the text chooser, shown also
// when the first was cancelled; then writes both keys back in their normal form, whether or not
// the dialogs were confirmed (WriteError when the file cannot be written). Shows no message.
void chooseScheme(PlayerDialogs& dialogs, QWidget* parent, const std::string& optionsPath,
                  SchemeTarget& main, SchemeTarget& info);

} // namespace velmora::scheme
