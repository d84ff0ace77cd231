// Which addresses the windows hand to the desktop, and in what form.
#pragma once

class QUrl;

namespace velmora::gui {

// Whether an address may be opened: a valid http, https or mailto address only. Links can come
// from a downloaded game file; a local path, a program or any other scheme is never opened.
bool isOpenableAddress(const QUrl& url);

// The address as it is handed to the desktop. A mailto address keeps only the address (up to its
// first "&", which mail programs read as the start of further headers) and its first "subject"
// header, as written; every other header (body, cc, bcc, attach, ...) is dropped, so a game file
// cannot have the mail program attach a file of the player's or write the message. Any other
// address is returned unchanged.
QUrl addressToOpen(const QUrl& url);

} // namespace velmora::gui
