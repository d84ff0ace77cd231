#include "TInfo.h"

#include "EditorDialogs.h"
#include "Links.h"
#include "UrlLabel.h"
#include "VelmoraVersion.h"

#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this free function, which the
// constructor calls from within velmora::editor.
static void initEditorInfoResources() {
    Q_INIT_RESOURCE(editor_info);
}

namespace velmora::editor {

const QString TInfo::kToolMail = QStringLiteral("autor@velmora.pl");
const QString TInfo::kToolHost = QStringLiteral("velmora.pl/");
const QString TInfo::kCopyright = QStringLiteral("\u00A9 2026 Zesp\u00F3\u0142 Velmora");

namespace {

// The label belongs to `parent`. Plain-text format shows any markup in `text` literally.
// adjustSize after move makes the label exactly as large as its text.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// The same string is both the shown text and the URL, so a link's address is whatever it displays;
// the kind is set before either.
UrlLabel* addLink(QWidget* parent, const char* name, UrlLabel::Kind kind, const QString& text,
                  int x, int y) {
    auto* link = new UrlLabel(parent);
    link->setObjectName(QString::fromLatin1(name));
    link->setUrlType(kind);
    link->setText(text);
    link->setURL(text);
    link->move(x, y);
    link->adjustSize();
    return link;
}

} // namespace

TInfo::TInfo(EditorDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_dialogs(dialogs) {
    // Registered before the fallback pixmap below is loaded from the resource path.
    initEditorInfoResources();
    setObjectName(QStringLiteral("Info"));
    setWindowTitle(QStringLiteral("Informacje"));
    setFixedSize(202, 170);

    auto* infoB = new QGroupBox(this);
    infoB->setObjectName(QStringLiteral("InfoB"));
    infoB->setGeometry(8, 8, 185, 129);

    auto* ikonka = new QLabel(infoB);
    ikonka->setObjectName(QStringLiteral("Ikonka"));
    ikonka->setGeometry(4, 9, 33, 33);
    ikonka->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QIcon appIcon = QApplication::windowIcon();
    // The bundled image is used only when the application has no window icon; otherwise the icon
    // is rendered at 32 x 32 inside the 33 x 33 label.
    ikonka->setPixmap(appIcon.isNull() ? QPixmap(QStringLiteral(":/editor/info/velmoraedit.png"))
                                       : appIcon.pixmap(32, 32));

    QLabel* nazwa = addLabel(infoB, "Nazwa", QStringLiteral("VelmoraZadev"), 48, 18);
    QFont bold = nazwa->font();
    bold.setPointSize(10);
    bold.setBold(true);
    nazwa->setFont(bold);
    // Sized again because the 10-point bold font widens the text that addLabel measured with the
    // default font.
    nazwa->adjustSize();
    addLabel(infoB, "Wersja", QStringLiteral("Wersja ") + QLatin1String(velmora::kVersion), 64, 40);
    addLabel(infoB, "Autor", kCopyright, 10, 56);

    UrlLabel* mail = addLink(infoB, "mail", UrlLabel::Kind::Mail, kToolMail, 40, 80);
    UrlLabel* strona = addLink(infoB, "strona", UrlLabel::Kind::Http, kToolHost, 11, 104);
    connect(mail, &UrlLabel::activated, this, &TInfo::openAddress);
    connect(strona, &UrlLabel::activated, this, &TInfo::openAddress);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setGeometry(76, 144, 49, 22);
    ok->setFlat(true);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TInfo::OKClick);
}

void TInfo::OKClick() {
    accept();
}

void TInfo::openAddress(const QUrl& address) {
    // Both links arrive here; an address that isOpenableAddress rejects is silently dropped.
    const QUrl url = velmora::gui::addressToOpen(address);
    if (velmora::gui::isOpenableAddress(url))
        m_dialogs.openUrl(url);
}

} // namespace velmora::editor
