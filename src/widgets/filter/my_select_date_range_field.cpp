/*
 * Shows a kind of date range beside its dates and lets the user change either one. The kind button
 * opens a menu, while the date button opens the picker that fits the current kind. Both ways end
 * in report(), which stores the value, redraws and then tells the listeners. Without an onChanged
 * callback the field only displays. The end of the code registers the field with the form builder,
 * translating between JSON and the field's settings.
 */
#include "widgets/filter/my_select_date_range_field.h"

#include "utils/theme/color_util.h"
#include "utils/list/date_range_util.h"
#include "utils/form/form_field_model.h"
#include "widgets/controls/control_support.h"
#include "widgets/filter/calendar_picker.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/form/form_util.h"
#include "widgets/grid/grid_paint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kTextPx = 14;
constexpr int kArrow = 20;
constexpr int kFieldHeight = 40;

// A line of text that may be tapped: the kind button (with its arrow) and the date text.
class FieldTextButton : public QAbstractButton
{
public:
    FieldTextButton(bool arrow, QWidget *parent) : QAbstractButton(parent), m_arrow(arrow) { setFocusPolicy(Qt::StrongFocus); }

    // The button stays enabled when not tappable; it only loses the hand cursor, the focus and its
    // clicks. The size hint depends on the text, hence updateGeometry() as well as update().
    void setLook(const QString &text, const QColor &color, bool tappable)
    {
        setText(text);
        m_color = color;
        m_tappable = tappable;
        setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
        updateGeometry();
        update();
    }
    bool tappable() const { return m_tappable; }

    QSize sizeHint() const override
    {
        QFont f = font();
        f.setPixelSize(kTextPx);
        // Two spare pixels follow the text, then the arrow: a text 50 wide asks for 50 + 2 + 20 =
        // 72 with an arrow, 52 without.
        return QSize(QFontMetrics(f).horizontalAdvance(text()) + 2 + (m_arrow ? kArrow : 0), kFieldHeight);
    }
    // Far below the hint, so a narrow row can squeeze the text rather than push the field wider.
    QSize minimumSizeHint() const override { return QSize(m_arrow ? kArrow + 24 : 24, kFieldHeight); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_tappable && hasFocus() && ctl::hasKeyboardFocus(this))
            p.fillRect(rect(), ctl::withOpacity(m_color, 0.1));
        const QRect textRect(0, 0, width() - (m_arrow ? kArrow : 0), height());
        gridpaint::drawFittedText(&p, textRect, text(), font(), kTextPx, 10, Qt::AlignLeft | Qt::AlignVCenter, m_color);
        if (m_arrow) {
            QFont f = font();
            f.setPixelSize(kTextPx);
            // The arrow follows the text but never leaves the button. At width 100 a text 50 wide
            // puts it at 52; a text 120 wide is capped at 80, so the arrow ends at 100.
            const int x = std::min(textRect.width(), QFontMetrics(f).horizontalAdvance(text()) + 2);
            p.drawPixmap(x, (height() - kArrow) / 2, ctl::iconPixmap(QStringLiteral("arrow_drop_down"), m_color, kArrow));
        }
    }
    void nextCheckState() override {}
    // QAbstractButton asks this for mouse presses and releases, so a button that is not tappable
    // never emits clicked from the mouse.
    bool hitButton(const QPoint &pos) const override { return m_tappable && rect().contains(pos); }

private:
    bool m_arrow;
    QColor m_color;
    bool m_tappable = true;
};

} // namespace

MySelectDateRangeField::MySelectDateRangeField(Settings settings, QWidget *parent)
    : QWidget(parent), m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("mySelectDateRangeField"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("dateRangeLabel"));
    col->addWidget(m_label);

    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("dateRangeRow"));
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 1);
    lay->setSpacing(8);
    auto *kind = new FieldTextButton(true, row);
    kind->setObjectName(QStringLiteral("dateRangeKind"));
    m_kind = kind;
    auto *date = new FieldTextButton(false, row);
    date->setObjectName(QStringLiteral("dateRangeDates"));
    m_date = date;
    lay->addWidget(m_kind);
    lay->addWidget(m_date, 1);
    col->addWidget(row);
    connect(m_kind, &QAbstractButton::clicked, this, &MySelectDateRangeField::openKindMenu);
    connect(m_date, &QAbstractButton::clicked, this, &MySelectDateRangeField::dateTapped);
    // The style sheets hold colours as plain text, so they are built again for each theme;
    // refresh() then reads the new colours for both buttons.
    ctl::watchTheme(this, [this, row] {
        m_label->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(ctl::css(ColorUtil::labelColor())));
        row->setStyleSheet(QStringLiteral("#dateRangeRow{border:none;border-bottom:1px solid %1;}")
                               .arg(ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.3))));
        refresh();
    });
    // Lets the row paint its style sheet, the bottom line included.
    row->setAttribute(Qt::WA_StyledBackground);
    refresh();
}

// Changes the shown value silently: neither valueChanged nor the callback runs, so an owner may
// call it from its own handler without a loop.
void MySelectDateRangeField::setValue(const MyDateRangeResult &value)
{
    m_settings.value = value;
    refresh();
}

// An empty function makes the field read-only, since refresh() takes the taps from both buttons.
void MySelectDateRangeField::setOnChanged(std::function<void(const MyDateRangeResult &)> onChanged)
{
    m_settings.onChanged = std::move(onChanged);
    refresh();
}

// Works out the range for the given kind from the current value and today's date, leaving the
// stored value alone.
MyDateRangeResult MySelectDateRangeField::getResult(int dtype, bool showDate) const
{
    return DateRangeUtil::getResult(dtype, m_settings.value, showDate, DateRangeUtil::today());
}

QString MySelectDateRangeField::kindText() const { return DateRangeUtil::dtypeName(m_settings.value.dtype); }

QString MySelectDateRangeField::dateText() const { return DateRangeUtil::shownText(getResult(m_settings.value.dtype, true)); }

// The kinds that have a picker; keep them in step with the switch in dateTapped().
bool MySelectDateRangeField::dateTappable() const
{
    const int d = m_settings.value.dtype;
    return d == DateRangeUtil::ByYear || d == DateRangeUtil::ByYearMonth || d == DateRangeUtil::Custom;
}

void MySelectDateRangeField::refresh()
{
    m_label->setText(m_settings.label);
    m_label->setVisible(!m_settings.label.isEmpty());
    const QColor primary = ctl::primaryColor();
    // The casts hold because the constructor puts nothing but a FieldTextButton in m_kind and
    // m_date.
    static_cast<FieldTextButton *>(m_kind)->setLook(kindText(), primary, bool(m_settings.onChanged));
    const bool tappable = dateTappable();
    // The colour follows the kind alone, while tapping also needs a callback.
    static_cast<FieldTextButton *>(m_date)->setLook(dateText(), tappable ? primary : ctl::onSurfaceColor(),
                                                    tappable && m_settings.onChanged);
}

void MySelectDateRangeField::report(const MyDateRangeResult &value)
{
    if (!m_settings.onChanged)
        return;
    // Stored and shown before anyone is told, so a listener that reads the field back sees the new
    // value.
    m_settings.value = value;
    refresh();
    const auto onChanged = m_settings.onChanged; // the owner may rebuild this field from inside it
    Q_EMIT valueChanged(value);
    onChanged(value);
}

void MySelectDateRangeField::openKindMenu()
{
    if (!m_settings.onChanged)
        return;
    const QList<int> kinds = DateRangeUtil::offeredDtypes(m_settings.dtypes);
    QList<ChoiceMenuItem> items;
    for (int k : kinds)
        items.append({DateRangeUtil::dtypeName(k), false,
                      k == m_settings.value.dtype ? std::optional<QColor>(ctl::primaryColor()) : std::nullopt});
    ChoiceMenu::Style style;
    style.width = 100;
    style.checkMarks = false;
    auto *menu = new ChoiceMenu(items, style, this);
    QPointer<MySelectDateRangeField> self(this);
    // The menu answers with a row index, and the captured list has the same order as the rows, so
    // the index maps straight back to a kind.
    connect(menu, &ChoiceMenu::chosen, this, [self, kinds](int index) {
        if (self && index >= 0 && index < kinds.size())
            self->chooseKind(kinds[index]);
    });
    menu->popupBelow(m_kind);
}

// Switching the kind reports at once and opens no picker.
void MySelectDateRangeField::chooseKind(int dtype) { report(getResult(dtype)); }

void MySelectDateRangeField::dateTapped()
{
    // A second tap while a picker is awaited is ignored.
    if (!m_settings.onChanged || m_picking)
        return;
    switch (m_settings.value.dtype) {
    case DateRangeUtil::ByYear:
        selectYear();
        break;
    case DateRangeUtil::ByYearMonth:
        selectYearMonth();
        break;
    case DateRangeUtil::Custom:
        selectDateRange();
        break;
    default:
        break;
    }
}

QCoro::Task<void> MySelectDateRangeField::selectYear()
{
    QPointer<MySelectDateRangeField> self(this);
    m_picking = true;
    const QDate initial = DateRangeUtil::pickerInitialDate(m_settings.value, DateRangeUtil::today());
    const std::optional<QDate> date = co_await life(CalendarPickerDialog::pickDate(CalendarPicker::View::Decade, initial, this));
    // Cleared before the check for a cancelled pick, otherwise cancelling would leave the date
    // button dead.
    self->m_picking = false;
    if (!date)
        co_return;
    // Starts from a fresh result, so nothing of the old value but its kind is carried over. Of the
    // picked date only the year counts: 2024-05-01 gives 2024.
    MyDateRangeResult r;
    r.dtype = self->m_settings.value.dtype;
    r.year = date->year();
    self->report(r);
}

QCoro::Task<void> MySelectDateRangeField::selectYearMonth()
{
    QPointer<MySelectDateRangeField> self(this);
    m_picking = true;
    const QDate initial = DateRangeUtil::pickerInitialDate(m_settings.value, DateRangeUtil::today());
    const std::optional<QDate> date = co_await life(CalendarPickerDialog::pickDate(CalendarPicker::View::Year, initial, this));
    self->m_picking = false;
    if (!date)
        co_return;
    // The day is dropped: 2024-05-01 gives year 2024 and month 5.
    MyDateRangeResult r;
    r.dtype = self->m_settings.value.dtype;
    r.year = date->year();
    r.month = date->month();
    self->report(r);
}

QCoro::Task<void> MySelectDateRangeField::selectDateRange()
{
    QPointer<MySelectDateRangeField> self(this);
    m_picking = true;
    const QDate start = m_settings.value.start.date();
    const QDate end = m_settings.value.end.date();
    const std::optional<CalendarRange> range = co_await life(CalendarPickerDialog::pickRange(start, end, this));
    self->m_picking = false;
    // The picker only confirms a range with both ends.
    if (!range || !range->start.isValid() || !range->end.isValid())
        co_return;
    MyDateRangeResult r;
    r.dtype = self->m_settings.value.dtype;
    // Both ends are stored as the start of their day, so picking 1 to 5 March gives an end at the
    // start of 5 March.
    r.start = range->start.startOfDay();
    r.end = range->end.startOfDay();
    self->report(r);
}

// ---------------------------------------------------------------- form builder

MyDateRangeResult MySelectDateRangeField::valueFromFormModel(const FormFieldModel &model)
{
    // An object holds a whole result, while a bare number is just the kind, so 2 gives dtype 2
    // with the other fields at their defaults. Any other value, null included, gives a default
    // result.
    if (model.value.is_object())
        return MyDateRangeResult::fromJson(model.value);
    MyDateRangeResult r;
    if (model.value.is_number())
        r.dtype = int(model.value.get<double>());
    return r;
}

void MySelectDateRangeField::registerFormFieldType()
{
    FormUtil::registerFieldType(QStringLiteral("MySelectDateRangeField"), [](const FormFieldModel &model, QWidget *parent) -> QWidget * {
        Settings s;
        s.label = model.labelText;
        s.value = valueFromFormModel(model);
        // Entries that are not numbers are skipped, so ["a", 2] offers kind 2. When items is no
        // array, dtypes keeps its default.
        if (model.items.is_array()) {
            QList<int> kinds;
            for (const Row &k : model.items)
                if (k.is_number())
                    kinds.append(int(k.get<double>()));
            s.dtypes = kinds;
        }
        // Wrapped only when the form has a callback: a wrapper around an empty one would still
        // test true and make the field look editable. The form receives the result as JSON.
        if (model.onChanged) {
            s.onChanged = [cb = model.onChanged](const MyDateRangeResult &r) { cb(r.toJson(true)); };
        }
        return new MySelectDateRangeField(std::move(s), parent);
    });
}
