// The folder names a path must survive between Qt and the file system (common/FilePath.h), as
// the rows of a QtTest table: one with Polish letters, one with bytes that are no UTF-8 (which
// Qt's own conversion turns into U+FFFD).
#pragma once

#include <QByteArray>
#include <QTest>

namespace velmora::test {

// Adds the column "folder" (QByteArray, the name's bytes) and its rows to the current table.
inline void addFolderNameRows() {
    QTest::addColumn<QByteArray>("folder");
    QTest::newRow("polish letter") << QByteArray("gry-\xC5\x82\xC3\xB3\xC5\xBC");
    QTest::newRow("invalid byte") << QByteArray("gry-\xFF\xB3");
}

} // namespace velmora::test
