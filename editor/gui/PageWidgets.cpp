/*
 * Builds the editor's recurring widgets at fixed pixel geometries: a monospace font, framed group
 * boxes, auto-raised icon buttons, single-line text fields and editable number boxes that share a
 * FieldKit's validator, and the four rows of choice fields. placeFor(), placeBeside() and
 * keepOffField() position a separate tool window next to the main window inside the screen's
 * available area. They also keep it off a given rectangle, falling back to the least-covering spot
 * when nothing fits. Every hint reaches gui::setHint; the field hints are prefixed with '|'.
 */
#include "PageWidgets.h"

#include "ButtonIcons.h"
#include "Hints.h"
#include "ParagraphNumbers.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QToolButton>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace velmora::editor {

namespace {

// The height of every field in a choice row.
constexpr int kEditHeight = 21;

// Indexed like the names in choiceFields(): the masculine form for "wybór", the dative form for
// "wyborowi".
const std::array<QString, 4> kOrdinalsMale = {QStringLiteral("Pierwszy"), QStringLiteral("Drugi"),
                                              QStringLiteral("Trzeci"), QStringLiteral("Czwarty")};
const std::array<QString, 4> kOrdinalsDative = {
    QStringLiteral("pierwszemu"), QStringLiteral("drugiemu"), QStringLiteral("trzeciemu"),
    QStringLiteral("czwartemu")};

} // namespace

QFont fixedFont() {
    QFont font(QStringLiteral("Courier New"));
    // If Courier New is missing, the TypeWriter hint lets Qt substitute another monospace font;
    // the size is in pixels, like the fixed geometries.
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    return font;
}

QGroupBox* group(QWidget* parent, const char* name, const QString& title, QRect rect) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(rect);
    // The caption sits on the frame's top line, so the contents keep the places they were laid
    // out at, whatever the desktop style does with group captions.
    box->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 6px; padding: 0px 2px; }"));
    return box;
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& hint, int left, int top,
                        int width, int height) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus); // reachable with Tab; a click leaves the focus
    button->setGeometry(left, top, width, height);
    // The icon is 5 px smaller than the button's shorter side: a 24×22 button gets a 17 px icon.
    const int icon = std::min(width, height) - 5;
    button->setIcon(gui::buttonIcon(QLatin1String(name), icon));
    button->setIconSize(QSize(icon, icon));
    gui::setHint(button, hint);
    return button;
}

// The candidates are right, left, below and above the window with an 8 px gap, and the first lying
// wholly inside the area wins. QRect::right() is the last pixel, hence the + 1: for a window
// spanning x 0..999, the right candidate starts at x = 1008.
QPoint placeFor(const QRect& window, const QSize& size, const QRect& area, const QRect& avoid) {
    constexpr int kGap = 8;
    const QPoint beside[] = {
        {window.right() + 1 + kGap, window.top()},
        {window.left() - kGap - size.width(), window.top()},
        {window.left(), window.bottom() + 1 + kGap},
        {window.left(), window.top() - kGap - size.height()},
    };
    for (const QPoint& at : beside)
        if (area.contains(QRect(at, size)))
            return at;
    // Nothing fits beside it: the candidates pulled onto the screen, and the screen's corners.
    const auto onScreen = [&](QPoint at) {
        // This clamps the top-left corner so the tool lies inside the area; when the tool is
        // larger than the area, std::max wins and the tool starts at the area's left or top edge.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
        return at;
    };
    std::vector<QPoint> places;
    for (const QPoint& at : beside)
        places.push_back(onScreen(at));
    const int right = area.right() + 1 - size.width();
    const int bottom = area.bottom() + 1 - size.height();
    for (const QPoint& corner : {area.topLeft(), QPoint(right, area.top()),
                                 QPoint(area.left(), bottom), QPoint(right, bottom)})
        places.push_back(onScreen(corner));
    // Overlap area in pixels, computed as long long so that large rectangles cannot overflow int.
    const auto covered = [&](const QPoint& at, const QRect& what) {
        const QRect common = QRect(at, size).intersected(what);
        return common.isEmpty() ? 0LL : 1LL * common.width() * common.height();
    };
    // The place covering the least of the avoided rectangle wins, with ties broken by least cover
    // of the window. min_element keeps the first of equal places, so the pulled-in candidates win
    // over the corners.
    return *std::min_element(places.begin(), places.end(), [&](const QPoint& a, const QPoint& b) {
        return std::make_pair(covered(a, avoid), covered(a, window)) <
               std::make_pair(covered(b, avoid), covered(b, window));
    });
}

void placeBeside(const QWidget& window, QWidget* tool, const QRect& avoid) {
    const QScreen* screen = window.screen();
    // Without a screen the area is invalid, and the tool goes 8 px right of the window's top-right
    // corner, unchecked against any screen.
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QSize size = tool->frameGeometry().size();
    tool->move(area.isValid() ? placeFor(window.frameGeometry(), size, area, avoid)
                              : window.frameGeometry().topRight() + QPoint(8, 0));
}

void keepOffField(const QWidget& window, QWidget* tool, const QWidget* field) {
    if (!tool || !field || !tool->isVisible())
        return;
    // The field's rectangle in global coordinates, to match the tool's frame geometry, which
    // placeBeside() treats as screen coordinates.
    const QRect place(field->mapToGlobal(QPoint(0, 0)), field->size());
    // The tool moves only when it covers the field; otherwise it keeps its place.
    if (tool->frameGeometry().intersects(place))
        placeBeside(window, tool, place);
}

QLineEdit* textField(QWidget* parent, const char* name, const QString& hint, const FieldKit& kit,
                     bool fixed) {
    auto* line = new QLineEdit(parent);
    line->setObjectName(QLatin1String(name));
    // This raises QLineEdit's default limit of 32767 characters.
    line->setMaxLength(std::numeric_limits<int>::max()); // no field limits its length
    line->setValidator(kit.validator);
    if (fixed) {
        line->setFont(fixedFont());
        // The native frame is off; the style sheet draws a one-pixel border instead, keeping the
        // fixed-font field within its set height.
        line->setFrame(false);
        line->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid palette(mid); padding: "
                                           "0px 1px; background: palette(base); }"));
    }
    gui::setHint(line, QLatin1Char('|') + hint);
    return line;
}

QComboBox* numberField(QWidget* parent, const char* name, const QString& hint,
                       const FieldKit& kit) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // Typing a number never adds it to the box's list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr); // no completion: every typed character is the author's own
    box->setMaxVisibleItems(16);
    box->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    box->setValidator(kit.validator);
    if (auto* view = qobject_cast<QListView*>(box->view()))
        view->setUniformItemSizes(true); // lists of thousands of paragraphs open at once
    gui::setHint(box, QLatin1Char('|') + hint);
    return box;
}

void setInputName(QWidget* input, const QString& name) {
    input->setAccessibleName(name);
    // An editable box also names its line edit and its popup view, so each part a screen reader
    // reaches carries the same name.
    if (auto* box = qobject_cast<QComboBox*>(input)) {
        if (box->lineEdit())
            box->lineEdit()->setAccessibleName(name);
        box->view()->setAccessibleName(name);
    }
}

ChoiceFields choiceFields(QWidget* group, const char* suffix, const QString& where,
                          const FieldKit& kit) {
    static const std::array<const char*, 4> names = {"Pierwsza", "Druga", "Trzecia", "Czwarta"};
    ChoiceFields fields;
    for (std::size_t i = 0; i < 4; ++i) {
        // Rows lie 24 px apart from y = 16, so the fourth row sits at y = 88.
        const int top = 16 + 24 * static_cast<int>(i);
        // The object names are the ordinal plus the suffix for the label and the ordinal, "Nr" and
        // the suffix for the target, so each group's fields stay distinct.
        const QByteArray label = QByteArray(names[i]) + suffix;
        fields.labels[i] =
            textField(group, label.constData(),
                      kOrdinalsMale[i] + QStringLiteral(" wybór dostępny ") + where, kit, false);
        fields.labels[i]->setGeometry(16, top, 369, kEditHeight);
        auto* arrow = new QLabel(QStringLiteral(">>>"), group);
        QFont bold = arrow->font();
        bold.setBold(true);
        arrow->setFont(bold);
        arrow->setGeometry(424, top, 40, kEditHeight);
        const QByteArray target = QByteArray(names[i]) + "Nr" + suffix;
        fields.targets[i] = numberField(
            group, target.constData(),
            QStringLiteral("Numer paragrafu odpowiadający %1 wyborowi").arg(kOrdinalsDative[i]),
            kit);
        fields.targets[i]->setGeometry(472, top, 81, kEditHeight);
        kit.numbers->addTarget(fields.targets[i]);
    }
    return fields;
}

} // namespace velmora::editor
