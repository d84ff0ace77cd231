// A label that acts as a mail or web link.
//
// The label shows its caption (text()) in the desktop's default font, blue and underlined, with no
// background of its own and the hand cursor. A left click emits activated() with the address
// built from UrlType and URL:
//   Http: "http://" + URL
//   Mail: "mailto:" + URL + "?Subject=" + MailSubject
// The label opens nothing itself: its owner hands the address on. With DetectMouse set (the
// default), the text turns ActiveColor (purple by default) when the mouse enters the label and
// blue when it leaves, whatever colour it showed before.
#pragma once

#include <QColor>
#include <QLabel>
#include <QUrl>

class UrlLabel : public QLabel {
    Q_OBJECT
public:
    enum class Kind { Http, Mail };

    explicit UrlLabel(QWidget* parent = nullptr);

    Kind UrlType() const { return m_kind; }
    void setUrlType(Kind kind) { m_kind = kind; }
    QString URL() const { return m_url; }
    void setURL(const QString& url) { m_url = url; }
    QString MailSubject() const { return m_mailSubject; }
    void setMailSubject(const QString& subject) { m_mailSubject = subject; }
    bool DetectMouse() const { return m_detectMouse; }
    void setDetectMouse(bool detect) { m_detectMouse = detect; }
    QColor ActiveColor() const { return m_activeColor; }
    void setActiveColor(const QColor& colour) { m_activeColor = colour; }

    // The address a click hands on, by the rule above.
    QString address() const;
    // The colour the text is drawn in now.
    QColor textColour() const;

    static QColor linkBlue() { return {0, 0, 255}; }

signals:
    void activated(const QUrl& address);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setTextColour(const QColor& colour);

    Kind m_kind = Kind::Http;
    QString m_url;
    QString m_mailSubject;
    bool m_detectMouse = true;
    QColor m_activeColor{128, 0, 128};
    bool m_pressed = false;
};
