/*
 * Scans the arguments in order, pairing each "--paragraf" or "--ekwipunek" with the argument after
 * it, until "--" (which is skipped), an argument not starting with "--", or the end. A repeated
 * option keeps its last value. Any failure returns a fresh StartOptions holding only the message,
 * dropping whatever was already parsed.
 */
#include "StartOptions.h"

#include "Choices.h"

namespace velmora {

StartOptions parseStartOptions(const std::vector<std::string>& arguments) {
    StartOptions options;
    const auto fail = [](std::string message) {
        StartOptions failed;
        failed.error = std::move(message);
        return failed;
    };
    std::size_t i = 0;
    for (; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a.rfind("--", 0) != 0)
            break;
        if (a != "--paragraf" && a != "--ekwipunek")
            return fail("Nieznana opcja: " + a);
        if (i + 1 >= arguments.size())
            return fail("Brak wartości opcji " + a);
        const std::string& value = arguments[++i];
        if (a == "--ekwipunek") {
            options.inventory = value;
            continue;
        }
        // Only a number written as the section's name is written: the paragraph shown is the
        // section of that name, never "7" for "007".
        const std::optional<std::int32_t> number = game::plainNumber(value);
        if (!number)
            return fail("Nieprawidłowy numer paragrafu: " + value);
        options.paragraph = *number;
    }
    // Here i is the first argument that is not an option: for {"--paragraf", "12", "gra.pgt"} the
    // loop stops at 2, so rest is {"gra.pgt"}.
    options.rest.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
    return options;
}

} // namespace velmora
