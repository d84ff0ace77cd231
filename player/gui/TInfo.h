// The player's information window: created hidden at start-up, shown modally from the menu.
#pragma once

#include <QDialog>

class PlayerDialogs;
class TGlowna;

class TInfo : public QDialog {
    Q_OBJECT
public:
    // `main` supplies the game's title block and is the window this one belongs to.
    TInfo(TGlowna& main, PlayerDialogs& dialogs);

private:
    TGlowna& m_main;
    PlayerDialogs& m_dialogs;
};
