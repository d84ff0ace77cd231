/*
 * Draws the player's screen for the paragraph being edited and gives a large second view of its
 * text. ScreenView keeps the last preview::Result and paints its rows in the scheme's colours,
 * with lost rows on a band of their own. PreviewWindow shares the page box's document, takes the
 * other fields from its PreviewSource on each refresh, adds the arrival inventory and the default
 * column count, runs preview::draw and hands the result to the screen and the summary label. An
 * event filter keeps the large editor's width equal to the page box's.
 */
#include "PreviewWindow.h"

#include "Cp1250Input.h"
#include "GameText.h"
#include "SchemeColours.h"
#include "ScreenFont.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

namespace velmora::gui {
namespace {

// Used twice in sizeHint and as the top and left offset of the rows in paintEvent.
constexpr int kMargin = 2; // between the screen's edge and its text, as in the player

} // namespace

ScreenView::ScreenView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("EkranGracza"));
    setFont(player::screenFont());
    // A default-built Scheme supplies the colours until PreviewWindow::setScheme replaces them.
    setScheme(colours::Scheme{});
    // Fixed policy keeps the view at sizeHint, its size in character cells, whatever room the
    // layout offers.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ScreenView::setScheme(const colours::Scheme& scheme) {
    m_background = scheme::toQColor(scheme.background, scheme::Part::Background);
    m_text = scheme::toQColor(scheme.text, scheme::Part::Text);
    update();
}

QColor ScreenView::lostColour() {
    return QColor(0x80, 0x10, 0x10);
}

void ScreenView::showResult(const preview::Result& result) {
    m_result = result;
    update();
}

// Width is 2 * kMargin plus the advance of 'M' times one column more than the screen; height is 2
// * kMargin plus kRows line spacings. With an 8-pixel 'M' and 40 columns, the width would be 4 + 8
// * 41 = 332.
QSize ScreenView::sizeHint() const {
    const QFontMetrics metrics(font());
    // One column more than the screen's: a display line may end in the blank that hangs past it.
    return {2 * kMargin +
                metrics.horizontalAdvance(QLatin1Char('M')) * (Screen::kDefaultColumns + 1),
            2 * kMargin + metrics.lineSpacing() * Screen::kRows};
}

void ScreenView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int line = metrics.lineSpacing();
    // Row r takes the band at kMargin + r * line across the whole width, so a lost row's colour
    // spans the widget; lost may be shorter than rows, hence the size check.
    for (std::size_t r = 0; r < m_result.rows.size(); ++r) {
        const QRect band(0, kMargin + static_cast<int>(r) * line, width(), line);
        if (r < m_result.lost.size() && m_result.lost[r])
            painter.fillRect(band, lostColour());
        painter.setPen(m_text);
        // Text is inset by kMargin on the left only; fromGame turns the row's game bytes into a
        // QString.
        painter.drawText(band.adjusted(kMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         fromGame(m_result.rows[r]));
    }
}

PreviewWindow::PreviewWindow(QPlainTextEdit& text, const PreviewSource& source, QWidget* parent)
    : QWidget(parent, Qt::Window), m_field(text), m_source(source) {
    setObjectName(QStringLiteral("Podglad"));
    setWindowTitle(QStringLiteral("Podgląd"));

    auto* editor = new ParagraphTextEdit(this);
    m_editor = editor;
    m_editor->setObjectName(QStringLiteral("TrescDuza"));
    // One document: the page's box and this one are two views of the same text and history.
    m_editor->setDocument(m_field.document());
    m_editor->setFont(m_field.font());
    // The width is fixed so both views wrap the shared text into the same lines; the filter
    // installed next keeps it in step.
    m_editor->setFixedWidth(m_field.width());
    m_editor->setMinimumHeight(80);
    m_field.installEventFilter(this);
    connect(editor, &ParagraphTextEdit::refused, this, &PreviewWindow::refused);

    m_inventory = new QLineEdit(this);
    m_inventory->setObjectName(QStringLiteral("EkwipunekNaWejsciu"));
    m_inventory->setPlaceholderText(QStringLiteral("co czytelnik niesie, wchodząc do paragrafu"));
    // The validator is a child of the line, and its refusals leave through the window's own
    // refused signal.
    auto* validator = new Cp1250Validator(m_inventory);
    m_inventory->setValidator(validator);
    connect(validator, &Cp1250Validator::refused, this, &PreviewWindow::refused);

    m_screen = new ScreenView(this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Miejsce"));

    auto* lower = new QWidget(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Ekwipunek na wejściu:"), m_inventory);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addLayout(form);
    lowerLayout->addWidget(m_screen, 0, Qt::AlignHCenter);
    lowerLayout->addWidget(m_summary);
    // The stretch takes spare height, so the inventory, screen and summary stay at the top of the
    // lower part.
    lowerLayout->addStretch();

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("PodzialPodgladu"));
    // Neither part can be squeezed to nothing, and stretch factor 1 on the top gives spare height
    // to the large editor.
    splitter->setChildrenCollapsible(false);
    auto* top = new QWidget(splitter);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(m_editor, 1, Qt::AlignHCenter);
    splitter->addWidget(top);
    splitter->addWidget(lower);
    splitter->setStretchFactor(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // Typing in either view changes this one document, so one connection follows both; other
    // fields arrive through outside calls to refresh().
    connect(m_field.document(), &QTextDocument::contentsChanged, this, &PreviewWindow::refresh);
    connect(m_inventory, &QLineEdit::textChanged, this, &PreviewWindow::refresh);
    // Drawn once at once so the screen and summary are filled before the first change.
    refresh();
}

std::string PreviewWindow::arrivalInventory() const {
    return toGame(m_inventory->text());
}

QString PreviewWindow::summary() const {
    return m_summary->text();
}

void PreviewWindow::setScheme(const colours::Scheme& scheme) {
    m_screen->setScheme(scheme);
}

void PreviewWindow::refresh() {
    preview::Input input = m_source.previewFields();
    // previewFields leaves these two members alone; the window sets them, and columns is always
    // the default, whatever the scheme.
    input.inventory = arrivalInventory();
    input.columns = Screen::kDefaultColumns;
    const auto result = preview::draw(input);
    m_screen->showResult(result);
    m_summary->setText(QString::fromStdString(preview::summary(result)));
    // The summary takes the lost colour while any row is lost and loses its style sheet otherwise.
    m_summary->setStyleSheet(result.lostRows() > 0
                                 ? QStringLiteral("color: %1;").arg(ScreenView::lostColour().name())
                                 : QString());
    emit refreshed();
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    // Both views wrap the one document at the same width: the page box's.
    if (watched == &m_field && event->type() == QEvent::Resize)
        m_editor->setFixedWidth(m_field.width());
    // The base result is returned, so the resize still reaches the page box.
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora::gui
