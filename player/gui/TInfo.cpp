#include "TInfo.h"

#include "CaptionBar.h"
#include "ErrorBox.h"
#include "GameText.h"
#include "Links.h"
#include "PlayerDialogs.h"
#include "TGlowna.h"
#include "VelmoraVersion.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped in this global function,
// which the constructor calls before the logo is loaded from the resource path.
static void initPlayerInfoResources() {
    Q_INIT_RESOURCE(player_info);
}

namespace velmora::player {

const QString TInfo::kToolMail = QStringLiteral("autor@velmora.pl");
const QString TInfo::kToolPage = QStringLiteral("https://velmora.pl/");
// The authoring tool's line: its copyright and version (short: the label is 199 pixels wide).
const QString TInfo::kCopyright = QStringLiteral("\u00A9 2026 Zesp\u00F3\u0142 Velmora \u00B7 v") +
                                  QLatin1String(velmora::kVersion);

namespace {

constexpr int kClientWidth = 220;
constexpr int kClientHeight = 202;

using velmora::gui::fromGame;

} // namespace

TInfo::TInfo(TGlowna& main, PlayerDialogs& dialogs)
    : TInfo(dialogs, velmora::colours::optionsPath(main.sideFolder()), &main) {
    // The source asks main for its engine at every call, so without an engine it yields an empty
    // Author. Otherwise it yields the engine's current texts. Capturing main by reference holds
    // because main is this window's parent.
    setAuthorSource([&main] {
        const velmora::Engine* engine = main.engine();
        if (!engine)
            return Author{};
        return Author{fromGame(engine->AuthorText), fromGame(engine->AuthorMail),
                      fromGame(engine->AuthorPage)};
    });
}

TInfo::TInfo(PlayerDialogs& dialogs, std::string optionsPath, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_dialogs(dialogs),
      m_optionsPath(std::move(optionsPath)) {
    initPlayerInfoResources();
    setObjectName(QStringLiteral("Info"));
    setWindowTitle(QStringLiteral("VelmoraPlayer"));

    auto* layout = new QVBoxLayout(this);
    // A one-pixel frame in the text colour stands in for the window border the frameless window
    // lacks.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_gora = new CaptionBar(this, true);
    m_gora->setObjectName(QStringLiteral("Gora"));
    layout->addWidget(m_gora);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setFixedSize(kClientWidth, kClientHeight);
    m_client->setAutoFillBackground(true);
    layout->addWidget(m_client);

    auto* logo = new QLabel(m_client);
    logo->setObjectName(QStringLiteral("Logo"));
    logo->setGeometry(10, 8, 201, 57);
    logo->setPixmap(QPixmap(QStringLiteral(":/player/info/logo.png")));
    logo->setScaledContents(true);
    // The frame has the logo's exact geometry and is created after it, so it draws the sunken box
    // on top of the picture; being transparent to the mouse, it takes no clicks.
    auto* obwodka = new QFrame(m_client);
    obwodka->setObjectName(QStringLiteral("obwodka"));
    obwodka->setGeometry(10, 8, 201, 57);
    obwodka->setFrameStyle(QFrame::Box | QFrame::Sunken);
    obwodka->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_copygra = addLabel(m_client, "copygra", kCopyright, 8, 72);
    m_copygra->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_copygra->setFixedWidth(199);
    m_copyrightsy = addLabel(m_client, "Copyrightsy", QStringLiteral("copyrightsy"), 8, 88);

    m_gra = new QGroupBox(QStringLiteral("Autor gry"), m_client);
    m_gra->setObjectName(QStringLiteral("gra"));
    m_gra->setGeometry(10, 102, 201, 41);
    m_velmoramaker = new QGroupBox(QStringLiteral("Autor VelmoraMakera"), m_client);
    m_velmoramaker->setObjectName(QStringLiteral("velmoramaker"));
    m_velmoramaker->setGeometry(10, 152, 201, 41);

    const QString write = QStringLiteral("Napisz");
    const QString visit = QStringLiteral("Odwied\u017A stron\u0119");
    m_napisz1 = addLabel(m_gra, "Napisz1", write, 40, 18);
    m_strona1 = addLabel(m_gra, "Strona1", visit, 96, 18);
    m_napisz2 = addLabel(m_velmoramaker, "Napisz2", write, 40, 18);
    m_strona2 = addLabel(m_velmoramaker, "Strona2", visit, 96, 18);
    for (QLabel* link : {m_napisz1, m_strona1, m_napisz2, m_strona2}) {
        link->setCursor(Qt::PointingHandCursor);
        // Reached by Tab too, and taken with Enter or Space.
        link->setFocusPolicy(Qt::StrongFocus);
        link->setAccessibleDescription(QStringLiteral("Łącze"));
        link->installEventFilter(this);
    }

    // Design colours until the scheme is applied: black background, silver text.
    applyBackground(velmora::scheme::designColour(velmora::scheme::Part::Background));
    applyText(velmora::scheme::designColour(velmora::scheme::Part::Text));
    // Fixed to the layout's preferred size: the 220 x 202 client area, plus the caption bar, plus
    // a one-pixel margin on each side. The window therefore cannot be resized.
    setFixedSize(sizeHint());

    // Runs after the design colours are applied, so a scheme loaded from the options file replaces
    // them.
    FormCreate();
}

// The labels are not in a layout, so adjustSize is what gives each one a size that fits its text
// at (x, y). Plain text keeps a game's text from being read as markup.
QLabel* TInfo::addLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->move(x, y);
    label->adjustSize();
    return label;
}

void TInfo::setAuthor(const Author& author) {
    m_authorSource = [author] { return author; };
}

// The background fills only the client area, through its Window role. The dialog's own Window role
// is set by applyText, so the one-pixel margins around the client area show the text colour as a
// frame.
void TInfo::applyBackground(const QColor& colour) {
    QPalette p = m_client->palette();
    p.setColor(QPalette::Window, colour);
    m_client->setPalette(p);
    m_gora->setColorLeftActive(colour);
    m_gora->setColorRightActive(colour);
    m_gora->setCaptionColorInactive(colour);
}

void TInfo::applyText(const QColor& colour) {
    QPalette own = palette();
    own.setColor(QPalette::Window, colour);
    setPalette(own);
    m_gora->setColorLeftInActive(colour);
    m_gora->setColorRightInActive(colour);
    m_gora->setCaptionColorActive(colour);
    for (QLabel* label : {m_copyrightsy, m_copygra, m_napisz1, m_strona1, m_napisz2, m_strona2}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
    }
    // Styles draw a group box's caption in its WindowText or Text colour.
    for (QGroupBox* box : {m_gra, m_velmoramaker}) {
        QPalette p = box->palette();
        p.setColor(QPalette::WindowText, colour);
        p.setColor(QPalette::Text, colour);
        box->setPalette(p);
    }
}

void TInfo::FormCreate() {
    guarded(this, m_dialogs, [this] { velmora::scheme::loadScheme(*this, m_optionsPath); });
}

// Without an author source the label is emptied. adjustSize is needed because no layout resizes
// the label, so a longer text would otherwise be clipped to the previous size.
void TInfo::FormShow() {
    const Author author = m_authorSource ? m_authorSource() : Author{};
    m_copyrightsy->setText(author.text);
    m_copyrightsy->adjustSize();
}

// The address is first rewritten by addressToOpen and then checked; one that isOpenableAddress
// rejects is dropped silently.
void TInfo::openAddress(const QString& address) {
    const QUrl url = velmora::gui::addressToOpen(QUrl(address));
    if (velmora::gui::isOpenableAddress(url))
        m_dialogs.openUrl(url);
}

// The author source is called anew on each click; with none set, the address is just "mailto:" and
// goes through the same check.
void TInfo::Napisz1Click() {
    openAddress(QStringLiteral("mailto:") + (m_authorSource ? m_authorSource().mail : QString()));
}

void TInfo::Strona1Click() {
    openAddress(m_authorSource ? m_authorSource().page : QString());
}

void TInfo::Napisz2Click() {
    openAddress(QStringLiteral("mailto:") + kToolMail);
}

void TInfo::Strona2Click() {
    openAddress(kToolPage);
}

// FormShow runs before the base handler, so the label holds the current text when the window
// appears. For example, if the main window's frame is centred at (400, 300) and this dialog is 222
// x 250, it moves to (289, 175).
void TInfo::showEvent(QShowEvent* event) {
    FormShow();
    // Centred on the main window. Qt's own placement of a dialog over its parent counts a frame
    // and title bar that neither of these frameless windows has.
    if (QWidget* main = parentWidget())
        move(main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}

bool TInfo::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label)
        return QDialog::eventFilter(watched, event);
    bool taken = false;
    switch (event->type()) {
    // The link is taken on release, and only while the pointer is still inside the label, so
    // dragging off a link cancels it.
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        taken = mouse->button() == Qt::LeftButton &&
                label->rect().contains(mouse->position().toPoint());
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        taken = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        if (taken)
            event->accept();
        break;
    }
    default:
        break;
    }
    if (taken) {
        if (label == m_napisz1)
            Napisz1Click();
        else if (label == m_strona1)
            Strona1Click();
        else if (label == m_napisz2)
            Napisz2Click();
        else if (label == m_strona2)
            Strona2Click();
        // Only a taken key press is stopped here, so the dialog does not act on the key as well; a
        // taken mouse release still goes on to the base filter.
        if (event->type() == QEvent::KeyPress)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora::player
