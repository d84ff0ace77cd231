// Everything the player's windows ask of the user or hand to the desktop goes through this
// interface, handed to the windows at construction. QtPlayerDialogs shows the real dialogs; the
// tests hand in one that answers from a queue and records what was asked.
#pragma once

#include <QColor>
#include <QString>
#include <QUrl>
#include <optional>

class QDialog;
class QWidget;

class PlayerDialogs {
public:
    virtual ~PlayerDialogs() = default;
    // The open dialog "Otworz": title "Wybierz plik zawierający grę tekstową", filter
    // "Plik gry tekstowej (*.pgt)", default extension "pgt", the file must exist. Empty when
    // cancelled.
    virtual QString openGameFile(QWidget* parent) = 0;
    // A colour chooser in its basic form, preset with `initial`; nothing when cancelled.
    virtual std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) = 0;
    // The error box: error icon, one OK button, `caption` as its caption.
    virtual void error(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A question with the buttons "Tak" (the default) and "Nie": whether the answer was "Tak".
    virtual bool question(QWidget* parent, const QString& caption, const QString& text) = 0;
    // Hands an address to the desktop (the caller has already checked its scheme).
    virtual void openUrl(const QUrl& url) = 0;
    // Shows a window modally and returns its result.
    virtual int execDialog(QDialog* dialog) = 0;
};

class QtPlayerDialogs : public PlayerDialogs {
public:
    QString openGameFile(QWidget* parent) override;
    std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) override;
    void error(QWidget* parent, const QString& caption, const QString& text) override;
    bool question(QWidget* parent, const QString& caption, const QString& text) override;
    void openUrl(const QUrl& url) override;
    int execDialog(QDialog* dialog) override;
};
