// What passes between the editor and its layout helper (velmora-layout, StoryLayout.h): the
// engines' names on the helper's command line, the limit on a drawing (checked on both sides of
// the pipe), and a layout as bytes on the way back. Both ends are this build, so the numbers go as
// they are in memory.
#pragma once

#include "StoryLayout.h"

#include <string>
#include <string_view>

namespace velmora::story::wire {

// "dot" or "sfdp".
const char* engineName(Engine engine);
// Throws LayoutTooLarge for a drawing of more than kLayoutLimit boxes.
void checkSize(const Drawing& drawing);
// A layout as bytes, and back; deserialised() throws LayoutError for bytes cut short.
std::string serialised(const Layout& layout);
Layout deserialised(std::string_view bytes);

} // namespace velmora::story::wire
