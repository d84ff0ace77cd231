/*
 * Builds the modal question shown after a crash: an icon and the offer text, a hidden read-only
 * pane with the differences, and three buttons. "Przywróć" sets m_restore and accepts, "Odrzuć"
 * clears it and ends the dialog as Rejected, and the checkable button shows or hides the pane and
 * resizes the dialog. The close box is removed and reject() does nothing, so only the two answer
 * buttons end exec().
 */
#include "RecoveryDialog.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace velmora::gui {

RecoveryDialog::RecoveryDialog(const QString& text, const QString& differences, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("OdzyskiwanieZmian"));
    setWindowTitle(QStringLiteral("Odzyskiwanie niezapisanych zmian"));
    // Only a button closes it.
    setWindowFlag(Qt::WindowCloseButtonHint, false);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("Tresc"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(420);

    m_differences = new QPlainTextEdit(differences, this);
    m_differences->setObjectName(QStringLiteral("Roznice"));
    m_differences->setReadOnly(true);
    // The pane starts hidden; the toggle below shows it and adjustSize() grows the dialog to fit,
    // then shrinks it again when the pane is hidden.
    m_differences->setVisible(false);
    m_differences->setMinimumHeight(180);

    auto* buttons = new QDialogButtonBox(this);
    auto* restore = buttons->addButton(QStringLiteral("Przywróć"), QDialogButtonBox::AcceptRole);
    restore->setObjectName(QStringLiteral("Przywroc"));
    restore->setDefault(true);
    auto* drop = buttons->addButton(QStringLiteral("Odrzuć"), QDialogButtonBox::DestructiveRole);
    drop->setObjectName(QStringLiteral("Odrzuc"));
    m_show = buttons->addButton(QStringLiteral("Pokaż różnice"), QDialogButtonBox::ActionRole);
    m_show->setObjectName(QStringLiteral("PokazRoznice"));
    m_show->setCheckable(true);

    connect(restore, &QPushButton::clicked, this, [this] {
        m_restore = true;
        accept();
    });
    connect(drop, &QPushButton::clicked, this, [this] {
        m_restore = false;
        // This calls done() directly because reject() is overridden to do nothing; calling
        // reject() here would leave the dialog open.
        done(QDialog::Rejected);
    });
    connect(m_show, &QPushButton::toggled, this, [this](bool shown) {
        m_differences->setVisible(shown);
        m_show->setText(shown ? QStringLiteral("Ukryj różnice") : QStringLiteral("Pokaż różnice"));
        adjustSize();
    });

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(label, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(m_differences, 1);
    column->addWidget(buttons);
}

// Left empty so that Escape, which goes through reject(), leaves the dialog open and m_restore
// unchanged.
void RecoveryDialog::reject() {
    // Escape: not an answer.
}

} // namespace velmora::gui
