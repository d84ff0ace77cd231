#pragma once
// Polish number agreement for the messages of every layer.

#include <string>

namespace velmora {

// `n` and the noun in the form the number takes: "1 wiersz", "2 wiersze", "5 wierszy",
// "12 wierszy", "22 wiersze", "0 wierszy". The forms are UTF-8.
std::string counted(long long n, const char* one, const char* few, const char* many);

} // namespace velmora
