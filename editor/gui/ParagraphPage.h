// The third tab of the editor, "Paragrafy" (object name "Paragrafy"): the paragraph selector
// ("NumerParagrafu"), the buttons Dodaj, Usun, Zapisz2, "Testuj stąd…" and "Podgląd", and the
// fields of one paragraph (EditorData's Paragraph): its text, what it adds to and removes from
// the inventory, its four choices and their targets.
//
// The page only shows and reports: the selector's asks and the buttons' clicks go out as signals,
// and the window decides (asks about unsaved fields, reads, writes).
#pragma once

#include "EditorData.h"
#include "FieldPage.h"

class QComboBox;
class QTimer;

namespace velmora::gui {
class ParagraphTextEdit;
}

namespace velmora::editor {

struct FieldKit;

class ParagraphPage : public ModelPage<Paragraph> {
    Q_OBJECT
public:
    explicit ParagraphPage(const FieldKit& kit, QWidget* parent = nullptr);
    velmora::gui::UnsavedChanges::Page kind() const override {
        return velmora::gui::UnsavedChanges::Page::Paragraph;
    }

    // The paragraph the fields hold.
    Paragraph paragraph() const;

    // The selector's text (what the author typed or picked, or what a command set).
    QString selectorText() const;
    // Sets the selector's text as a command does: nothing is asked or loaded.
    void setSelectorText(const QString& text);
    QComboBox* selector() const { return m_selector; }
    // The paragraph text box ("Tresc").
    velmora::gui::ParagraphTextEdit* textBox() const { return m_text; }
    // The pause after the last keystroke in the selector that settles the number typed.
    static int settleDelay();

signals:
    // The selector asks for paragraph `number`: typed (`picked` false, after every keystroke, so
    // the number may still grow) or picked from its list. Never while an earlier ask of the
    // selector is still being answered.
    void selectorAsks(const QString& number, bool picked);
    // The number typed is complete: Enter, the focus left the box, or the author paused for
    // settleDelay() after the last keystroke. Once per typing; never while an ask is answered.
    void selectorSettled(const QString& number);
    void addClicked();      // Dodaj
    void deleteClicked();   // Usun
    void saveClicked();     // Zapisz2
    void testHereClicked(); // TestTutaj
    void previewClicked();  // Podglad

private:
    void ask(const QString& number, bool picked);
    void settle();

    QComboBox* m_selector = nullptr;
    velmora::gui::ParagraphTextEdit* m_text = nullptr;
    QTimer* m_pause = nullptr; // runs while a typed number has not settled
    bool m_asking = false;
};

} // namespace velmora::editor
