// Which addresses the windows hand to the desktop.
#pragma once

class QUrl;

namespace velmora::gui {

// Whether an address may be opened: a valid http, https or mailto address only. Links can come
// from a downloaded game file; a local path, a program or any other scheme is never opened.
bool isOpenableAddress(const QUrl& url);

} // namespace velmora::gui
