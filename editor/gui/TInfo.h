// The editor's information window: the program's name and version. Created hidden at start and
// shown modally by Information; its OK button closes it.
#pragma once

#include <QDialog>

class EditorDialogs;

class TInfo : public QDialog {
    Q_OBJECT
public:
    // The dialogs hand the window's links to the desktop.
    explicit TInfo(EditorDialogs& dialogs, QWidget* parent = nullptr);

public slots:
    void OKClick();

private:
    EditorDialogs& m_dialogs;
};
