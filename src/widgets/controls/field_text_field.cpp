/*
 * Builds a label and a line edit in one row and turns clicks, keys and the context menu into the
 * callbacks given in the options. The text is shared with the controller through a LineEditBinding
 * made in the constructor. Clearing runs from the menu action through FieldLineEdit::onClear to
 * clearFromMenu(), which changes the controller rather than the edit. The parts must exist before
 * the theme watcher is set up, because that calls restyle() at once.
 */
#include "widgets/controls/field_text_field.h"

#include "widgets/controls/control_support.h"
#include "widgets/controls/line_edit_binding.h"
#include "widgets/controls/pick_sheet.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <cmath>

void FieldLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first, so the edit has finished its own mouse handling before the tap
    // action runs. A release outside the field, after dragging away, does not count as a tap.
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && onTap && rect().contains(event->position().toPoint()))
        onTap();
}

// Only a read-only field gives these keys to the picker; in one that can be typed in, Space has to
// stay text. The key ends here, so Enter does not also reach QLineEdit and emit returnPressed.
void FieldLineEdit::keyPressEvent(QKeyEvent *event)
{
    // A read-only picker opens from the keyboard too.
    if (isReadOnly() && onTap && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
                                  || event->key() == Qt::Key_Enter || event->key() == Qt::Key_F4)) {
        onTap();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FieldLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    if (!onClear) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    QMenu *menu = createStandardContextMenu();
    // The menu is the caller's to delete, and popup() returns at once, so it deletes itself on
    // closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Null when the standard menu is empty; insertAction() then appends the entry, and no
    // separator is needed.
    QAction *first = menu->actions().value(0);
    QAction *clear = new QAction(QStringLiteral("清空数据"), menu);
    clear->setObjectName(QStringLiteral("clearData"));
    menu->insertAction(first, clear);
    if (first)
        menu->insertSeparator(first);
    // The action holds its own copy of the callback, so it does not depend on the member staying
    // unchanged while the menu is open.
    const auto onClear = this->onClear;
    connect(clear, &QAction::triggered, this, [onClear] { onClear(); });
    menu->popup(event->globalPos());
}

FieldTextField::FieldTextField(TextEditingController *controller, const FieldTextFieldOptions &options,
                               QWidget *parent)
    : QWidget(parent), m_controller(controller), m_options(options)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Without a label the gap goes too, so the field starts at the row's left edge.
    row->setSpacing(options.label.isEmpty() ? 0 : 4);

    m_label = new QLabel(options.label, this);
    m_label->setObjectName(QStringLiteral("fieldLabel"));
    if (options.minLabelWidth || options.maxLabelWidth) {
        const double scale = ctl::textScaleFactor();
        const int minW = int(std::lround(options.minLabelWidth.value_or(0) * scale));
        // A minimum alone fixes the width: 70 at a text scale of 1.25 is 87.5, rounded to 88 for
        // both limits. A maximum below the minimum is raised to it on the next lines.
        const int maxW = int(std::lround((options.maxLabelWidth ? *options.maxLabelWidth : options.minLabelWidth.value_or(0)) * scale));
        m_label->setMinimumWidth(minW);
        m_label->setMaximumWidth(std::max(minW, maxW));
        m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (options.onDoubleTapLabel)
        m_label->installEventFilter(this);
    row->addWidget(m_label, 0);

    m_edit = new FieldLineEdit(this);
    m_edit->setObjectName(QStringLiteral("fieldEdit"));
    m_edit->setReadOnly(options.readOnly);
    m_edit->setAlignment(options.fieldTextAlign | Qt::AlignVCenter);
    LineEditBinding::applyKeyboardType(m_edit, options.keyboardType);
    new LineEditBinding(m_edit, controller, options.focusNode, options.inputFormatters);
    m_edit->onTap = options.onTap;
    // Without a controller there is nothing to clear, so the menu then stays the standard one.
    if (options.clearable && controller)
        m_edit->onClear = [this] { clearFromMenu(); };
    if (options.readOnly && options.onTap)
        m_edit->setCursor(Qt::PointingHandCursor);

    if (options.editable && options.onTap) {
        // A child of the edit and in no layout: eventFilter() places it on each resize, and the
        // right text margin of 24, the arrow's width, keeps the text from running under it.
        m_arrow = new QToolButton(m_edit);
        m_arrow->setObjectName(QStringLiteral("dropDownArrow"));
        m_arrow->setAutoRaise(true);
        m_arrow->setCursor(Qt::PointingHandCursor);
        // A click on the arrow leaves the keyboard where it is.
        m_arrow->setFocusPolicy(Qt::NoFocus);
        m_arrow->setIconSize(QSize(18, 18));
        m_arrow->setFixedSize(24, 22);
        m_arrow->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
        const auto onTap = options.onTap;
        connect(m_arrow, &QToolButton::clicked, this, [onTap] { onTap(); });
        m_edit->setTextMargins(0, 0, 24, 0);
        m_edit->installEventFilter(this);
    }

    if (options.expanded) {
        row->addWidget(m_edit, 1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        m_edit->setFixedWidth(int(std::lround(options.textFieldWidth)));
        row->addWidget(m_edit, 0);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    ctl::watchTheme(this, [this] { restyle(); });
}

void FieldTextField::restyle()
{
    QColor fill = ctl::surfaceColor();
    // The disabled tint marks a read-only field; with `editable` set it is fainter, 0.03 instead
    // of 0.10, so a picker does not look locked.
    if (m_options.readOnly)
        fill = ctl::withOpacity(ctl::disabledColor(), m_options.editable ? 0.03 : 0.10);
    const WidgetUtil::BorderSide side = WidgetUtil::defaultBorderSide();
    // Each arg() call fills the lowest place markers still left, so the calls must keep this
    // order: %1 and %2, then the width as %3, then %4 and %5.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit{background:%1;color:%2;border:%3px solid %4;border-radius:4px;"
                                         "padding:4px 8px;font-size:14px;min-height:18px;}"
                                         "QLineEdit:focus{border-color:%5;}")
                              .arg(ctl::css(fill), ctl::css(ctl::onSurfaceColor()))
                              .arg(side.width)
                              .arg(ctl::css(side.color), ctl::css(ctl::primaryColor())));
    QFont f = m_label->font();
    f.setPixelSize(14);
    m_label->setFont(f);
    if (m_arrow)
        m_arrow->setIcon(ctl::icon(QStringLiteral("arrow_drop_down"), ctl::onSurfaceColor(), 18));
}

void FieldTextField::clearFromMenu()
{
    if (!m_controller)
        return;
    // The text is emptied first, so clearCallback already finds the controller empty.
    m_controller->setText(QString());
    if (m_options.clearCallback)
        m_options.clearCallback();
}

bool FieldTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonDblClick && m_options.onDoubleTapLabel) {
        m_options.onDoubleTapLabel();
        return true;
    }
    // In an edit 136 wide and 28 high, the 24 by 22 arrow goes to x 110 and y 3, which leaves 2
    // pixels at the right edge.
    if (watched == m_edit && event->type() == QEvent::Resize && m_arrow)
        m_arrow->move(m_edit->width() - m_arrow->width() - 2, (m_edit->height() - m_arrow->height()) / 2);
    return QWidget::eventFilter(watched, event);
}

namespace WidgetUtil {
FieldTextField *fieldTextField(TextEditingController *controller, const FieldTextFieldOptions &options, QWidget *parent)
{
    return new FieldTextField(controller, options, parent);
}
} // namespace WidgetUtil
