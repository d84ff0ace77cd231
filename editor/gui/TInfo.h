// The editor's information window "Informacje": the program's icon, name and version, the
// authoring tool's copyright line, and two links to the tool's author (mail and web page).
//
// Created once, hidden, right after the main window, and shown modally from the main window's
// information button. A tool window without title-bar buttons over a client area of 202 x 170;
// the OK button closes it (Escape too). Its content is fixed. The links hand their addresses to
// the dialogs seam's openUrl ("mailto:<mail>?Subject=" and "http://<host and path>"), only when
// they are http, https or mailto addresses.
#pragma once

#include <QDialog>

class EditorDialogs;
class QUrl;
class UrlLabel;

namespace velmora::editor {

class TInfo : public QDialog {
    Q_OBJECT
public:
    // The authoring tool's author: mail address, and web page as host and path without a scheme.
    static const QString kToolMail;
    static const QString kToolHost;
    static const QString kCopyright;

    explicit TInfo(EditorDialogs& dialogs, QWidget* parent = nullptr);

public slots:
    void OKClick();

private:
    void openAddress(const QUrl& url);

    EditorDialogs& m_dialogs;
};

} // namespace velmora::editor
