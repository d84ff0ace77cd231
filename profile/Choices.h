// The choices of one section as the player offers them: the one home of the choice rule, used by
// the player's engine and by every tool that reads a game's choices (the checker, renumbering,
// the book, the statistics, the outline, the map, the Twee import).
//
// Choice k (1 to 4) is offered when its label ("Pierwsza" to "Czwarta") is not empty; a label
// of blanks is offered. Its target ("PierwszaNr" to "CzwartaNr") is read as the player reads
// it, by the store's integer rule (parseInt32): a missing, empty or unreadable target is 0
// (kPlayerDefaultTarget). Target -1 ends the game, -2 loads the saved game, 0 shows the start
// screen and empties the inventory. A target is valid when it is written exactly as the player
// writes section names (sectionName: decimal, "-" for negatives, no blanks, leading zeros or
// plus sign), so that the number an author reads is the one the player goes to; "007", "+3",
// " 5" and "$A" are read as numbers but are not valid.
//
// The values are views: a Choice holds no copy of the game's text and lives no longer than the
// values the reader gave it.
#pragma once

#include "GameFormat.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace velmora::game {

struct Choice {
    int k = 0;                              // 1 to 4
    std::string_view label;                 // as written; empty when missing
    std::optional<std::string_view> target; // as written; nothing when missing
    // The target read by the store's integer rule; nothing when missing or unreadable.
    std::optional<std::int32_t> targetNumber;
    std::int32_t playerTarget = kPlayerDefaultTarget; // the number the player goes to
    bool validTarget = false;                         // written as the player writes the number
    bool offered() const { return isOffered(label); }

    // Whether a choice with this label is offered.
    static bool isOffered(std::string_view label) { return !label.empty(); }
};

// The number `text` is when written as the player writes numbers (sectionName); nothing
// otherwise. A valid target, and a section name the player can look up.
std::optional<std::int32_t> plainNumber(std::string_view text);

// The number the player goes to for a target written so (nothing: missing), as in Choice.
std::int32_t playerTargetOf(std::optional<std::string_view> target);

// Choice k (1 to 4) from its label's and its target's values as written (nothing: missing).
Choice choiceOf(int k, std::optional<std::string_view> label,
                std::optional<std::string_view> target);

// The four choices of one section, offered or not, choice 1 first. `valueOf(key)` gives the value
// of a key in that section as the reader reads it (names folded as the store folds them), as
// anything that converts to std::optional<std::string_view>, pointing into storage that outlives
// the result.
template <class ValueOf> std::array<Choice, kChoices> sectionChoices(ValueOf&& valueOf) {
    static_assert(
        !std::is_same_v<std::decay_t<decltype(valueOf(kKeyText))>, std::optional<std::string>>,
        "the values must outlive the choices: give views into the reader's storage");
    std::array<Choice, kChoices> out;
    for (int k = 0; k < kChoices; ++k) {
        const std::optional<std::string_view> label = valueOf(kKeyChoiceLabels[k]);
        const std::optional<std::string_view> target = valueOf(kKeyChoiceTargets[k]);
        out[k] = choiceOf(k + 1, label, target);
    }
    return out;
}

} // namespace velmora::game
