// The window player's zoom: the console's font and the window scaled together, the screen's grid
// of columns and rows unchanged. Kept in the options file ("Opcje.ini"), section "opcje", key
// "powiekszenie", as a percentage; a file without the key (every older one) is at 100.
#pragma once

#include <array>
#include <string>

namespace velmora::zoom {

inline constexpr const char* kKey = "powiekszenie";
inline constexpr int kNormal = 100;
// The steps the keys go through, in percent.
inline constexpr std::array<int, 9> kSteps = {75, 100, 125, 150, 175, 200, 250, 300, 400};

// The step nearest `percent` (the lower of two as near), so a value typed into the file by hand
// still gives a size the keys can leave.
int nearestStep(int percent);
// The next step up or down from `percent`, staying at the last one.
int larger(int percent);
int smaller(int percent);

// The zoom kept in the options file: kNormal when the key is missing or no whole number,
// else its nearest step. Never creates the file.
int read(const std::string& optionsPath);
// Writes the zoom (WriteError when the file cannot be written). Other keys stay as they are.
void write(const std::string& optionsPath, int percent);

} // namespace velmora::zoom
