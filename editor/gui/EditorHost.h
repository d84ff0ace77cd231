// What the pages of the editor's fourth tab (and any tool beside the three pages of fields) may
// ask of the main window: the current file, the dialogs, the error guard, the status line, the
// paragraph shown and the way to show another one, the tabs, and the window's three signals.
//
// The window implements it (TGlowna::host()); a test implements it with a stand-in, so a page can
// be tested without the window.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class EditorDialogs;
class QWidget;

namespace velmora::editor {

class EditorHost : public QObject {
    Q_OBJECT
public:
    // The tabs of the window: the three pages of fields and the fourth, "Sprawdzanie i mapa".
    enum class Tab { Settings, Start, Paragraphs, Review };

    using QObject::QObject;

    // The current game file; empty when none is open.
    virtual QString gameFilePath() const = 0;
    // Every question, message and file dialog goes through these.
    virtual EditorDialogs& dialogs() = 0;
    // Runs `body`; an error it throws is shown in the error box. Whether it ran to its end.
    virtual bool guard(const std::function<void()>& body) = 0;
    // Shows `text` in the status bar.
    virtual void showStatus(const QString& text) = 0;
    // The number of the paragraph the fields of "Paragrafy" show; empty when none.
    virtual QString shownParagraph() const = 0;
    // Shows paragraph `number` in the fields of "Paragrafy" (a paragraph already shown stays as it
    // is). Modified fields of another paragraph are asked about first, once. Whether `number` is
    // shown afterwards (false: no file, or the author chose to stay). The tab is not changed.
    virtual bool selectParagraph(const QString& number) = 0;
    // Brings a tab to the front.
    virtual void showTab(Tab tab) = 0;
    // The one question before something replaces every page's fields (save, drop or stay).
    // False: the author chose to stay.
    virtual bool mayReplaceFields() = 0;
    // The same question before a command reads the game file: Yes saves first, No goes on with
    // the file as saved. False: the author chose to stay.
    virtual bool mayReadFile() = 0;
    // Makes `path` the current game file and reads its fields; call mayReplaceFields() first.
    virtual void openGameFile(const QString& path) = 0;
    // Adds `page` as a sub-tab of the fourth tab.
    virtual void addReviewPage(QWidget* page, const QString& title) = 0;
    // Brings the fourth tab to the front with `page` (added before) in front in it.
    virtual void showReviewPage(QWidget* page) = 0;

signals:
    // After New or Open made a file current.
    void currentFileChanged(const QString& path);
    // After a command of the window changed the game file (Save, Save paragraph, Add when it
    // wrote, Delete, Optimize).
    void gameFileWritten();
    // After the paragraph the fields show changed (empty: none), by a load, New, Open or Delete.
    void paragraphSelected(const QString& number);
};

} // namespace velmora::editor
