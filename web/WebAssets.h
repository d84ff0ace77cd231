// The parts of the web page built into the program (generated from web/page and the engine).
#pragma once

#include <string_view>

namespace velmora::web::assets {

std::string_view page();   // web/page/page.html, with its placeholders
std::string_view script(); // web/page/script/*.js, joined in the order web/CMakeLists.txt gives
std::string_view engine(); // the player's engine compiled to one JavaScript file

} // namespace velmora::web::assets
