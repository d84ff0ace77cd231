// Paths between Qt and the file system, in one place.
//
// A file name on Linux is bytes, and the kit's own code (the store, SafeSave, the libraries)
// takes it as std::string holding those bytes. Qt keeps a name as a QString, which it decodes as
// UTF-8, turning bytes that are no UTF-8 into U+FFFD: such a name could not be opened again. These
// two keep every byte. Valid UTF-8 converts as QFile::encodeName and QFile::decodeName convert
// it; each byte of an invalid sequence becomes the lone surrogate U+DC00 + byte (U+DC80 to
// U+DCFF, as Python's "surrogateescape"), which UTF-8 text can never give, and nativePath turns
// it back into that byte. So qtPath then nativePath gives the bytes back unchanged, whatever they
// are; a QString that Qt gave (a dialog, the command line) converts as Qt would.
//
// Qt's own file classes (QFile, QFileInfo) cannot reach a name holding such a byte; every file the
// kit reads or writes goes through the store with nativePath's bytes.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace velmora::gui {

// The file system's bytes of `path`: UTF-8, with U+DC80 to U+DCFF as the bytes 0x80 to 0xFF (a
// lone surrogate that stands for no byte becomes U+FFFD, as QFile::encodeName writes it).
std::string nativePath(const QString& path);

// `path` (the file system's bytes) as a QString, every byte kept (see above).
QString qtPath(std::string_view path);

} // namespace velmora::gui
