// velmora walk: random playthroughs with the player's engine.
#include "Arguments.h"
#include "Command.h"

#include "Cp1250.h"
#include "GameWalk.h"
#include "ProfileStore.h"

#include <iostream>
#include <limits>

namespace velmora::cli {
namespace {

const Command& command();

int run(const std::vector<std::string>& args) {
    const auto a = commandArguments(args, "GAME", {}, {"--runs", "--seed", "--max-steps"});
    WalkOptions options;
    if (const auto n =
            countOption(a, "--runs", 1, 10'000'000, "--runs must be a number from 1 to 10000000"))
        options.runs = static_cast<int>(*n);
    if (const auto n = countOption(a, "--seed", 0, std::numeric_limits<long long>::max(),
                                   "--seed must be a whole number from 0 on"))
        options.seed = static_cast<std::uint64_t>(*n);
    if (const auto n = countOption(a, "--max-steps", 1, 100'000'000,
                                   "--max-steps must be a number from 1 to 100000000"))
        options.maxSteps = static_cast<int>(*n);
    const auto& game = a.positional[0];
    readInput(game);
    const auto r = walkGame(game, options);

    std::cout << "Przejścia: " << r.runs << " (ziarno " << options.seed << ", najwyżej "
              << options.maxSteps << " kroków)\n"
              << "Zakończone: " << r.ended << '\n'
              << "Utknęły: " << r.stuck << '\n'
              << "Zapętlone (limit kroków): " << r.looped << '\n';
    std::cout << "Paragrafy (wejścia, przejścia):\n";
    for (const auto& [n, visits] : r.visits)
        std::cout << "  " << n << ": " << visits << ", " << r.runsReaching.at(n) << '\n';
    std::cout << "Zakończenia (paragraf: przejścia):";
    for (const auto& [n, runs] : r.endings)
        std::cout << ' ' << n << ':' << runs;
    std::cout << '\n' << "Utknięcia (paragraf: przejścia):";
    for (const auto& [n, runs] : r.stuckAt)
        std::cout << ' ' << n << ':' << runs;
    std::cout << '\n' << "Nigdy nieosiągnięte:";
    for (const auto& name : r.neverReached)
        std::cout << ' ' << cp1250::toUtf8(name);
    std::cout << '\n'
              << "Najdłuższy ekwipunek (" << r.longestInventory.size() << " znaków): \""
              << cp1250::toUtf8(r.longestInventory) << "\"\n";
    return 0;
}

const Command& command() {
    static const Command c{
        "walk", "play a game at random many times and report what was reached",
        "Usage: velmora walk GAME [--runs N] [--seed S] [--max-steps M]\n\n"
        "Plays the game N times (default 100) with the player's engine, each time from the start\n"
        "screen, picking one of the offered choices at random, until the game ends (-1), no\n"
        "choice is offered (stuck) or M choices were made (looped; default 1000). The same seed\n"
        "S (default 1) gives the same runs. A -2 choice (load the saved game) leads to the start\n"
        "screen: a walk keeps no saved game.\n\n"
        "Reports how often each paragraph was entered and in how many runs, the paragraphs\n"
        "whose -1 choice ended a run, where runs got stuck, the paragraphs never reached and\n"
        "the longest inventory seen.\n\n"
        "Exit status: 0 done, 1 the file cannot be read, 2 usage error.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
