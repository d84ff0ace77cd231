// The question after a crash: "Odzyskano niezapisane zmiany z …" with the buttons "Przywróć"
// (default), "Odrzuć" and "Pokaż różnice", which shows (and hides again) the differences between
// the game file and the recovered fields below the text without closing the dialog. Escape and
// the close box do nothing: the typing of the crashed session is dropped only on "Odrzuć".
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace velmora::gui {

class RecoveryDialog : public QDialog {
    Q_OBJECT
public:
    RecoveryDialog(const QString& text, const QString& differences, QWidget* parent = nullptr);
    // Whether the author chose "Przywróć" (after exec()).
    bool restore() const { return m_restore; }

public slots:
    void reject() override;

private:
    QPlainTextEdit* m_differences = nullptr;
    QPushButton* m_show = nullptr;
    bool m_restore = false;
};

} // namespace velmora::gui
