// The player's information window: the kit's logo, the authoring tool's copyright line, the
// game's copyright text and two pairs of links, one to the game's author (from the game file) and
// one to the authoring tool's author (fixed).
//
// Created once, hidden, right after the main window; shown modally from the player menu. It is a
// frameless dialog that draws its own caption bar `Gora` over a client area of 220 x 202. At
// creation it reads the colour scheme from the options file and applies it; an unreadable colour
// text is reported through the error reporter and the window keeps its design colours (black
// background, silver text). Every showing sets `Copyrightsy` to the game's copyright text.
//
// The links hand their address to the dialogs seam's openUrl, and only when it is an http, https
// or mailto address: the game's author mail as "mailto:" + AuthorMail, the page as AuthorPage
// exactly as stored (so "Brak" or a page without a scheme is not opened). Nothing is reported.
#pragma once

#include "SchemeColours.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

class CaptionBar;
class PlayerDialogs;
class QGroupBox;
class QLabel;

namespace velmora::player {

class TGlowna;

class TInfo : public QDialog, public velmora::scheme::SchemeTarget {
    Q_OBJECT
public:
    // The title-block texts of the game that the main window keeps for the whole run.
    struct Author {
        QString text; // "Autor", the game's copyright text
        QString mail; // "EMail"
        QString page; // "StronaWWW"
    };
    // The fixed addresses of the authoring tool's author.
    static const QString kToolMail;
    static const QString kToolPage;
    static const QString kCopyright;

    // The window of `main`'s game: its options file in main's side folder, the game's texts from
    // main's title block. `dialogs` must outlive the window.
    TInfo(TGlowna& main, PlayerDialogs& dialogs);
    // A window over the options file `optionsPath`; the game's texts come from setAuthor or
    // setAuthorSource.
    TInfo(PlayerDialogs& dialogs, std::string optionsPath, QWidget* parent = nullptr);

    // Where the window finds the game's texts at every showing.
    void setAuthorSource(std::function<Author()> source) { m_authorSource = std::move(source); }
    // The same for texts that do not change during the run.
    void setAuthor(const Author& author);

    void applyBackground(const QColor& colour) override;
    void applyText(const QColor& colour) override;

    void FormCreate();
    void FormShow();
    void Napisz1Click();
    void Strona1Click();
    void Napisz2Click();
    void Strona2Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openAddress(const QString& address);
    QLabel* addLabel(QWidget* parent, const char* name, const QString& text, int x, int y);

    PlayerDialogs& m_dialogs;
    std::string m_optionsPath;
    std::function<Author()> m_authorSource;
    CaptionBar* m_gora;
    QWidget* m_client;
    QLabel* m_copygra;
    QLabel* m_copyrightsy;
    QGroupBox* m_gra;
    QGroupBox* m_velmoramaker;
    QLabel* m_napisz1;
    QLabel* m_strona1;
    QLabel* m_napisz2;
    QLabel* m_strona2;
};

} // namespace velmora::player
