// The editor's main window as the pages of its fourth tab see it (EditorHost.h): the open game
// is the window's session, the dialogs, the guard, the status line and the tabs the window's.
#pragma once

#include "EditorHost.h"

namespace velmora::editor {

class TGlowna;

// A child of `window`.
EditorHost* hostOf(TGlowna& window);

} // namespace velmora::editor
