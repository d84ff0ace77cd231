/*
 * choiceOf builds one Choice from its label and target, and playerTargetOf reuses it for the
 * target alone. plainNumber accepts text only when writing its number back gives the same text.
 */
#include "Choices.h"

#include "ProfileStore.h"

namespace velmora::game {

std::optional<std::int32_t> plainNumber(std::string_view text) {
    const auto n = parseInt32(text);
    // This is a round trip: "007" parses to 7, but sectionName(7) is not "007", so the result is
    // nothing.
    if (!n || sectionName(*n) != text)
        return std::nullopt;
    return n;
}

std::int32_t playerTargetOf(std::optional<std::string_view> target) {
    return choiceOf(0, std::nullopt, target).playerTarget;
}

Choice choiceOf(int k, std::optional<std::string_view> label,
                std::optional<std::string_view> target) {
    Choice c;
    c.k = k;
    c.label = label.value_or(std::string_view());
    c.target = target;
    if (target) {
        c.targetNumber = parseInt32(*target);
        c.playerTarget = c.targetNumber.value_or(kPlayerDefaultTarget);
        c.validTarget = plainNumber(*target).has_value();
    }
    return c;
}

} // namespace velmora::game
