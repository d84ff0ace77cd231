// The player's main window: the screen `Pole`, the one-character input line `Wpisz` and the
// player menu `Menu`, over the paragraph engine of one game file.
//
// Construction is start-up: it works out the side-file folder from the executable path, chooses
// the game file (own-name file, else the first argument, else the open dialog), reads the title
// block and shows the start screen. When no game file is chosen, gameChosen() is false and the
// caller ends the program without showing the window. Every handler runs inside the error guard
// (ErrorBox.h): an error is shown in the error box and the window goes on.
#pragma once

#include "Engine.h"
#include "ProfileStore.h"
#include "SchemeColours.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CaptionBar;
class PlayerDialogs;
class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QWheelEvent;

namespace velmora::player {

class TInfo;

class TGlowna : public QWidget, public velmora::scheme::SchemeTarget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 537;
    static constexpr int kClientHeight = 359;
    static constexpr int kLeft = 118;
    static constexpr int kTop = 128;

    // `executablePath` is the program's own path (its folder holds the own-name game file and,
    // when writable, the side files); `arguments` the command line without the program.
    // `dialogs` must outlive the window.
    TGlowna(const QString& executablePath, const QStringList& arguments, PlayerDialogs& dialogs,
            QWidget* parent = nullptr);
    ~TGlowna() override;

    // Whether start-up found or was given a game file.
    bool gameChosen() const { return m_engine != nullptr; }
    // The engine of the game being played; null when no game was chosen.
    velmora::Engine* engine() { return m_engine.get(); }
    const velmora::Engine* engine() const { return m_engine.get(); }
    // The folder of the options file and the saved games, with a trailing separator.
    const std::string& sideFolder() const { return m_sideFolder; }
    PlayerDialogs& dialogs() { return m_dialogs; }

    // The window the "Informacje" entry shows; made on first use when none was handed in.
    void setInformationWindow(TInfo* info) { m_info = info; }
    TInfo* informationWindow() const { return m_info; }

    // Offers to go on from the reader's place kept for this game file (Place.h), when there is
    // one the game can still show (place::offered): asks "Kontynuować od paragrafu N?" and on
    // yes shows that place with its moves to take back. Called at a normal start, not for a test
    // from the middle.
    void offerKeptPlace();
    // The place file of the game being played (empty without a game).
    std::string placePath() const;

    // The zoom in percent (Zoom.h) and a change of it: the console's font and the window are
    // scaled together, the screen's grid stays, and the options file keeps the new value.
    int zoom() const { return m_zoom; }
    void setZoom(int percent);

    // What the console gives a screen reader (ReaderText.h): the paragraph text, the choices and
    // the inventory, one a line.
    QString readerText() const;

    // Loads paragraph `number` and shows it; -1 closes the window, -2 runs the Load command.
    void LadujParagraf(std::int32_t number);
    // Test from the middle of a game: after the start screen, loads paragraph `number` as if
    // the player arrived there carrying `inventory` (Windows-1250 bytes); the paragraph's own
    // inventory changes apply on top.
    void startAt(std::int32_t number, const std::string& inventory);
    static std::string DeleteSubstring(std::string text, std::string_view part) {
        return velmora::Engine::DeleteSubstring(std::move(text), part);
    }

    // The list of keys of every command, for the help (Polish, one a line). Needs no window.
    static QString keysHelp();

    // The event handlers, by the names of their controls.
    void WpiszKeyDown(int key);
    void WpiszKeyPress(QChar& key);
    void Zapisz1Click(); // Save: the game in play, to its saved-game file
    void Wczytaj1Click();
    void Cofnij1Click(); // Undo: takes back the last move
    void Kolory1Click();
    void Kontrast1Click(); // the high-contrast scheme
    void Informacje1Click();
    void Powieksz1Click();
    void Pomniejsz1Click();
    void Rozmiar1Click(); // the normal size
    void Zamknij1Click();

    // Colours of the screen and the input line.
    void setScreenColours(const QColor& background, const QColor& text);
    // The scheme's parts: the background of the screen, the input line and the caption bar's
    // active fill and inactive caption; the text colour of the screen and the input line, the
    // caption bar's inactive fill and active caption, and the window's one-pixel frame.
    void applyBackground(const QColor& colour) override;
    void applyText(const QColor& colour) override;

    // The controls. The window is frameless: `Gora` draws its title bar, above the client area of
    // kClientWidth x kClientHeight that holds `Pole` and `Wpisz`.
    CaptionBar* Gora = nullptr;
    QPlainTextEdit* Pole = nullptr;
    QLineEdit* Wpisz = nullptr;
    QMenu* Menu = nullptr;
    QAction* Zapisz1 = nullptr;
    QAction* Wczytaj1 = nullptr;
    QAction* Cofnij1 = nullptr;
    QAction* Kolory1 = nullptr;
    QAction* Kontrast1 = nullptr;
    QAction* Informacje1 = nullptr;
    QAction* Powieksz1 = nullptr;
    QAction* Pomniejsz1 = nullptr;
    QAction* Rozmiar1 = nullptr;
    QAction* Zamknij1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void FormCreate(const QString& executablePath, const QStringList& arguments);
    void FormDestroy();
    void buildControls();
    // One command of the player: its action's object name, caption (UTF-8) and keys, the handler
    // and where the window keeps its action.
    struct MenuEntry {
        const char* name;
        const char* caption;
        std::vector<QKeySequence> keys;
        void (TGlowna::*handler)();
        QAction* TGlowna::*action;
        bool separatorBefore = false;
    };
    static const std::vector<MenuEntry>& menuEntries();
    QAction* addMenuEntry(const MenuEntry& entry);
    int screenColumns() const;
    void showScreen();
    // After a move, an undo or a load: the place kept (its first failure reported once).
    void keepPlace();
    void applyZoom();
    void announce();
    void guard(const std::function<void()>& handler);
    // The information window, made on first use when none was handed in.
    TInfo& info();

    PlayerDialogs& m_dialogs;
    std::string m_sideFolder;
    std::unique_ptr<velmora::ProfileStore> m_gameFile; // GameFile
    std::unique_ptr<velmora::Engine> m_engine;
    TInfo* m_info = nullptr;
    int m_zoom = 100;
    int m_columns = 0; // the grid's width, fixed at start-up whatever the zoom
    bool m_placeWarned = false;
    bool m_ended = false; // a target of -1 was taken: the window is closing
    QString m_announced;  // the console's text last told to a screen reader
};

} // namespace velmora::player
