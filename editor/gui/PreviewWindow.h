// "Podgląd": the reader's screen for the paragraph being typed, in a window of its own beside the
// editor's, and a roomy desk to type the paragraph's text in.
//
// The window holds, top to bottom:
//   - the paragraph's text in a large editor ("TrescDuza") that shares the page's text box's one
//     QTextDocument: one text, one undo history, one modified state; typing in either shows in
//     both at once. It wraps at the page box's width, so both show the same lines; the splitter
//     under it makes it as tall as the author likes;
//   - the inventory the reader carries on arrival ("EkwipunekNaWejsciu"), typed by the author;
//   - the player's 22-row screen ("EkranGracza"), drawn by the player's own engine from the
//     window's fields (unsaved text included, ScreenPreview.h) in the player's font and colours.
//     Rows the player writes over or pushes off the screen are drawn on a band of their own
//     colour;
//   - a line saying how many rows are left, or how many are lost ("Miejsce").
// It is drawn again on every change of the text, of the inventory box, and whenever the window
// calls refresh() (another field changed, another paragraph was loaded).
//
// The window reads the other fields through PreviewSource, so it needs nothing else of the
// editor's window and can be tested alone.
#pragma once

#include "ScreenPreview.h"

#include "Colours.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;

namespace velmora::gui {

// Where the preview reads the paragraph being typed.
class PreviewSource {
public:
    virtual ~PreviewSource() = default;
    // The fields as they stand in the window, unsaved edits included, as Windows-1250 bytes: the
    // title block's header lines and whether it is shown, the paragraph's text, labels, add and
    // remove texts. `inventory` and `columns` are left as they are (the preview sets them).
    virtual preview::Input previewFields() const = 0;
};

// The player's screen drawn from rows of text, with the lost rows marked.
class ScreenView : public QWidget {
    Q_OBJECT
public:
    explicit ScreenView(QWidget* parent = nullptr);
    void showResult(const preview::Result& result);
    void setScheme(const colours::Scheme& scheme);
    const preview::Result& result() const { return m_result; }
    QColor background() const { return m_background; }
    QColor text() const { return m_text; }
    // The band behind the rows the reader will not see.
    static QColor lostColour();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    preview::Result m_result;
    QColor m_background, m_text;
};

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    // `text` is the page's paragraph text box; `source` gives the other fields. Both must outlive
    // the window (the window is usually the editor's child).
    PreviewWindow(QPlainTextEdit& text, const PreviewSource& source, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_editor; }
    ScreenView* screen() const { return m_screen; }
    // The inventory typed for the arrival, as Windows-1250.
    std::string arrivalInventory() const;
    // The summary line shown under the screen.
    QString summary() const;
    // The colours of the player's scheme (the default scheme until set).
    void setScheme(const colours::Scheme& scheme);

public slots:
    // Draws the screen again from the window's fields.
    void refresh();

signals:
    // After every redraw.
    void refreshed();
    // Characters the large editor or the inventory box refused (Windows-1250 cannot hold them).
    void refused(const QString& characters);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit& m_field;
    const PreviewSource& m_source;
    QPlainTextEdit* m_editor = nullptr;
    QLineEdit* m_inventory = nullptr;
    ScreenView* m_screen = nullptr;
    QLabel* m_summary = nullptr;
};

} // namespace velmora::gui
