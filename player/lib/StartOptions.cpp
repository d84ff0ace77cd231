#include "StartOptions.h"

#include <charconv>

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
        std::int32_t number = 0;
        const char* end = value.data() + value.size();
        const auto [at, ec] = std::from_chars(value.data(), end, number);
        if (value.empty() || ec != std::errc() || at != end)
            return fail("Nieprawidłowy numer paragrafu: " + value);
        options.paragraph = number;
    }
    options.rest.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
    return options;
}

} // namespace velmora
