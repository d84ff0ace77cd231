#include "SchemeColours.h"

#include "PlayerDialogs.h"

#include <QApplication>
#include <QPalette>
#include <array>
#include <utility>

namespace velmora::scheme {

namespace {

// The desktop palette's element for each system colour, in the order of the colour-name table.
constexpr std::array<std::pair<QPalette::ColorGroup, QPalette::ColorRole>, 25> kSystem = {{
    {QPalette::Active, QPalette::Button},          // clScrollBar
    {QPalette::Active, QPalette::Dark},            // clBackground (the desktop)
    {QPalette::Active, QPalette::Highlight},       // clActiveCaption
    {QPalette::Inactive, QPalette::Mid},           // clInactiveCaption
    {QPalette::Active, QPalette::Window},          // clMenu
    {QPalette::Active, QPalette::Base},            // clWindow
    {QPalette::Active, QPalette::Shadow},          // clWindowFrame
    {QPalette::Active, QPalette::WindowText},      // clMenuText
    {QPalette::Active, QPalette::Text},            // clWindowText
    {QPalette::Active, QPalette::HighlightedText}, // clCaptionText
    {QPalette::Active, QPalette::Window},          // clActiveBorder
    {QPalette::Inactive, QPalette::Window},        // clInactiveBorder
    {QPalette::Active, QPalette::Dark},            // clAppWorkSpace
    {QPalette::Active, QPalette::Highlight},       // clHighlight
    {QPalette::Active, QPalette::HighlightedText}, // clHighlightText
    {QPalette::Active, QPalette::Button},          // clBtnFace
    {QPalette::Active, QPalette::Dark},            // clBtnShadow
    {QPalette::Disabled, QPalette::Text},          // clGrayText
    {QPalette::Active, QPalette::ButtonText},      // clBtnText
    {QPalette::Disabled, QPalette::WindowText},    // clInactiveCaptionText
    {QPalette::Active, QPalette::Light},           // clBtnHighlight
    {QPalette::Active, QPalette::Shadow},          // cl3DDkShadow
    {QPalette::Active, QPalette::Midlight},        // cl3DLight
    {QPalette::Active, QPalette::ToolTipText},     // clInfoText
    {QPalette::Active, QPalette::ToolTipBase},     // clInfoBk
}};

} // namespace

QColor designColour(Part part) {
    return part == Part::Background ? QColor(0, 0, 0) : QColor(192, 192, 192);
}

QColor toQColor(std::int32_t value, Part part) {
    if (value == colours::kNone)
        return designColour(part);
    const auto bits = static_cast<std::uint32_t>(value);
    if (bits & colours::kSystemBase) {
        const std::uint32_t n = bits & 0xFFu;
        if (n >= kSystem.size())
            return QColor(0, 0, 0);
        const QPalette palette = QApplication::palette();
        return palette.color(kSystem[n].first, kSystem[n].second);
    }
    return QColor(static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
                  static_cast<int>((bits >> 16) & 0xFFu));
}

std::int32_t fromQColor(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(rgb.red()) |
                                     static_cast<std::uint32_t>(rgb.green()) << 8 |
                                     static_cast<std::uint32_t>(rgb.blue()) << 16);
}

void applyScheme(SchemeTarget& target, const colours::Scheme& scheme) {
    target.applyBackground(toQColor(scheme.background, Part::Background));
    target.applyText(toQColor(scheme.text, Part::Text));
}

void loadScheme(SchemeTarget& target, const std::string& optionsPath) {
    applyScheme(target, colours::readScheme(optionsPath));
}

void chooseScheme(PlayerDialogs& dialogs, QWidget* parent, const std::string& optionsPath,
                  SchemeTarget& main, SchemeTarget& info) {
    colours::Scheme held = colours::readScheme(optionsPath);
    if (const auto chosen =
            dialogs.chooseColour(parent, toQColor(held.background, Part::Background))) {
        held.background = fromQColor(*chosen);
        main.applyBackground(toQColor(held.background, Part::Background));
        info.applyBackground(toQColor(held.background, Part::Background));
    }
    if (const auto chosen = dialogs.chooseColour(parent, toQColor(held.text, Part::Text))) {
        held.text = fromQColor(*chosen);
        main.applyText(toQColor(held.text, Part::Text));
        info.applyText(toQColor(held.text, Part::Text));
    }
    colours::writeScheme(optionsPath, held);
}

} // namespace velmora::scheme
