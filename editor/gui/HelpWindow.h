// The help window: the editor's help "Pomoc.html" in a browser of its own, opened on its list of
// topics. One window per main window, reused by every Help.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace velmora::gui {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Loads `file` (when it is not the one shown), shows its list of topics and brings the
    // window up.
    void showTopics(const QString& file);
    QTextBrowser* browser() const { return m_browser; }
    // Puts `html` where the help file holds `mark` (an HTML comment) each time it is shown: a
    // list the program makes from its own tables, so the file cannot tell it otherwise.
    void setInsert(const QString& mark, const QString& html);

private:
    QTextBrowser* m_browser;
};

} // namespace velmora::gui
