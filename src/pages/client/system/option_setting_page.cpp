/*
 * Loads the options into m_model and shows them as cards that fold, with one row for each option.
 * A tap goes through tapOption(), which opens the editor that fits the option's kind, and every
 * editor ends in saveData(), where the write is made. A row shows new content after the write has
 * given a result, not before. m_loading and m_saving each let one load or one save run at a time.
 * A successful load rebuilds all rows, so handlers carry option ids and look the option up again
 * instead of holding pointers.
 */
#include "pages/client/system/option_setting_page.h"

#include "utils/form/input_formatters.h"
#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/pick_sheets.h"
#include "utils/session/option_util.h"
#include "utils/tasks.h"
#include "utils/theme/color_util.h"
#include "utils/theme/icon_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/controls/buttons.h"
#include "widgets/form/form_util.h"
#include "widgets/theme_widgets.h"
#include "widgets/views/auto_size_text.h"
#include "widgets/views/field_rows.h"
#include "widgets/views/progress_views.h"
#include "widgets/views/view_style.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using Kind = OptionSettingsModel::Kind;

// QLabel draws its text with the WindowText role. The palette is copied, changed and set back,
// which leaves the other roles as they were.
void setTextColor(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// The small square of a colour option; empty (no fill) when the content is no colour.
class Swatch : public QWidget
{
public:
    explicit Swatch(QWidget *parent) : QWidget(parent) { setFixedSize(20, 20); }
    void setColour(std::optional<QColor> c)
    {
        m_colour = c;
        update();
    }
    std::optional<QColor> colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(ColorUtil::borderColor(0.5));
        if (m_colour)
            p.setBrush(*m_colour);
        // An outline one pixel wide reaches one pixel past the rectangle's width and height. For
        // the 20 by 20 square the rectangle is 19 by 19, so the right and bottom edges fall on
        // pixel 19 and are not cut off.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    std::optional<QColor> m_colour;
};

// A group's card: the rounded card colour behind its header and rows.
class GroupCard : public QWidget
{
public:
    explicit GroupCard(QWidget *parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); }

protected:
    void paintEvent(QPaintEvent *) override { WidgetUtil::paintCardBackground(this); }
};

// The options under a header: a little darker than the card, rows divided by border lines.
class RowsPane : public QWidget
{
public:
    explicit RowsPane(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), CommonColors::barBackgroundColor());
        p.setPen(ColorUtil::borderColor());
        // Direct children only: the labels inside a row have positions relative to that row and
        // would put lines in the wrong places.
        const QList<QWidget *> kids = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // The first row, at top 0, is skipped because the line at 0 is drawn once after the loop.
        for (QWidget *w : kids)
            if (w->isVisible() && w->geometry().top() > 0)
                p.drawLine(0, w->geometry().top(), width(), w->geometry().top());
        p.drawLine(0, 0, width(), 0);
    }
};

// The header of a group: its title and an arrow that points up while the group is open.
class GroupHeader : public QAbstractButton
{
public:
    GroupHeader(const QString &title, QWidget *parent) : QAbstractButton(parent)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 12, 12);
        auto *label = new QLabel(title, this);
        label->setObjectName(QStringLiteral("groupTitle"));
        QFont f = views::font(15);
        f.setWeight(QFont::DemiBold);
        label->setFont(f);
        setTextColor(label, views::bodyText());
        row->addWidget(label, 1);
        m_arrow = new QLabel(this);
        m_arrow->setObjectName(QStringLiteral("groupArrow"));
        row->addWidget(m_arrow);
        // Has to follow the creation of m_arrow, which setOpen() uses without a check.
        setOpen(true);
    }
    void setOpen(bool open)
    {
        m_open = open;
        m_arrow->setPixmap(IconUtil::glyphIcon(open ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
                                               views::secondaryText(), 22)
                               .pixmap(22, 22));
        // Keeps the state readable on the label itself, since a pixmap does not tell which arrow
        // it holds.
        m_arrow->setProperty("open", open);
    }
    bool isOpen() const { return m_open; }
    // The layout gives the size, with a floor of 48 for the height: 40 becomes 48, while 60 stays
    // 60.
    QSize sizeHint() const override { return layout()->sizeHint().expandedTo(QSize(0, 48)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (underMouse() || hasFocus()) {
            QPainter p(this);
            p.fillRect(rect(), views::withOpacity(views::scheme().onSurface, 0.04));
        }
    }
    // Return and Enter act as a click, so a group can be opened and closed from the keyboard;
    // other keys keep the button's own handling.
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }

private:
    QLabel *m_arrow;
    bool m_open = true;
};

// The input rule for number options: no decimal digits and no negative values. Text options get no
// formatter.
InputFormatters numberFormatters()
{
    NumberInputRule rule;
    rule.inputScope = NumberInputRule::defaultInputScope();
    rule.digit = 0;
    rule.isNegative = false;
    return InputFormatters{numberInputFormatter(rule)};
}

} // namespace

// ================================================================ row

OptionRow::OptionRow(const OptionSettingsModel::Option &option, QWidget *parent)
    : QAbstractButton(parent), m_id(option.id), m_kind(option.kind)
{
    setObjectName(QStringLiteral("optionRow_") + option.id);
    setText(option.title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 12, 4);
    row->setSpacing(8);
    m_title = new QLabel(option.title, this);
    m_title->setObjectName(QStringLiteral("optionTitle"));
    m_title->setFont(views::font(15));
    setTextColor(m_title, views::bodyText());
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The kind decides here which children exist: a switch row has m_switch and no m_value, the
    // others have m_value, and a colour row has m_swatch besides. showContent() relies on exactly
    // this split.
    if (m_kind == Kind::Switch) {
        row->addWidget(m_title, 1);
        m_switch = new SwitchButton(this);
        m_switch->setObjectName(QStringLiteral("optionSwitch"));
        // A click arrives as toggleRequested, which showGroups() connects to tapOption(). The
        // checked state is then set by showContent() once the save has gone through.
        m_switch->setControlled(true);
        m_switch->setCheckable(true);
        row->addWidget(m_switch, 0, Qt::AlignVCenter);
    } else {
        setCursor(Qt::PointingHandCursor);
        m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        row->addWidget(m_title, 0);
        AutoSizeText::Style style;
        style.fontSize = 14;
        style.minFontSize = 12;
        style.color = views::valueText();
        style.alignment = Qt::AlignRight | Qt::AlignVCenter;
        m_value = new AutoSizeText(QString(), style, this);
        m_value->setObjectName(QStringLiteral("optionValue"));
        m_value->setAttribute(Qt::WA_TransparentForMouseEvents);
        // With the width hint ignored, a long value cannot widen the row; it gets the space the
        // title and the icons leave.
        m_value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(m_value, 1);
        if (m_kind == Kind::Colour) {
            m_swatch = new Swatch(this);
            m_swatch->setObjectName(QStringLiteral("optionSwatch"));
            m_swatch->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(m_swatch, 0, Qt::AlignVCenter);
        }
        auto *chevron = new QLabel(this);
        chevron->setPixmap(IconUtil::glyphIcon(QStringLiteral("chevron_right"), views::secondaryText(), 20)
                               .pixmap(20, 20));
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    }
    // Has to come last, since it writes to the children created above.
    showContent(option);
}

// Goes by the kind the row was built with and not by option.kind, because the former tells which
// children are there to write to.
void OptionRow::showContent(const OptionSettingsModel::Option &option)
{
    switch (m_kind) {
    case Kind::Switch:
        m_switch->setChecked(OptionSettingsModel::switchOn(option.content));
        break;
    case Kind::Choice:
        // The content of a choice is an id, so the row shows the name that belongs to it.
        m_value->setText(OptionSettingsModel::chosenName(option));
        break;
    case Kind::Text:
    case Kind::Number:
        m_value->setText(option.content);
        break;
    case Kind::Colour:
        m_value->setText(option.content);
        // The cast holds because the constructor puts nothing but a Swatch in m_swatch for this
        // kind. Content that is no colour still shows as text, beside an unfilled square.
        static_cast<Swatch *>(m_swatch)->setColour(OptionSettingsModel::swatch(option.content));
        break;
    }
}

QSize OptionRow::sizeHint() const
{
    QSize s = layout()->sizeHint();
    // A floor of 50 for the height: a layout of 38 gives 50, one of 64 stays 64.
    s.setHeight(std::max(s.height(), 50));
    return s;
}

void OptionRow::paintEvent(QPaintEvent *)
{
    // A switch row does nothing when clicked outside its switch, so it paints no hover or press
    // feedback.
    if (m_kind == Kind::Switch)
        return;
    WidgetUtil::paintRowFeedback(this);
}

void OptionRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Nothing is connected to clicked of a switch row, so the key is passed on to the switch;
        // the other rows click themselves.
        if (m_switch)
            m_switch->click();
        else
            click();
        return;
    }
    // The Menu key is the keyboard's way to the long press action. showGroups() sets that action
    // for colour rows, and the rest fall through to the base.
    if (event->key() == Qt::Key_Menu && onLongPress) {
        onLongPress();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void OptionRow::contextMenuEvent(QContextMenuEvent *event)
{
    // A right click arrives here and runs the same action as the Menu key. Accepting the event
    // keeps it from travelling on to the parent widgets.
    if (onLongPress) {
        event->accept();
        onLongPress();
        return;
    }
    QAbstractButton::contextMenuEvent(event);
}

// ================================================================ page

OptionSettingPage::OptionSettingPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("optionSettingPage"));
    setTitle(QStringLiteral("选项设置"));
    // The order of adding fixes the page numbers used elsewhere: 0 is the busy indicator, 1 the
    // load error, 2 the groups. Adding a page in between would break setCurrentIndex() in
    // reloadData() and showGroups().
    m_stack = new QStackedWidget(this);
    auto *busyHolder = new QWidget(m_stack);
    auto *bl = new QVBoxLayout(busyHolder);
    m_busy = new BusyIndicator(36, busyHolder);
    bl->addWidget(m_busy, 0, Qt::AlignCenter);
    m_stack->addWidget(busyHolder);
    // A retry is not a first load: the error text stays in view while it runs, and a second
    // failure comes as a message.
    m_error = new TapLabel([this] { Tasks::detach(reloadData(false)); }, m_stack);
    m_error->setObjectName(QStringLiteral("loadError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setMargin(16);
    m_stack->addWidget(m_error);
    m_scroll = new QScrollArea(m_stack);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(m_scroll);
    m_groupsLayout = new QVBoxLayout(inner);
    m_groupsLayout->setContentsMargins(10, 10, 10, 10);
    m_groupsLayout->setSpacing(10);
    m_scroll->setWidget(inner);
    m_stack->addWidget(m_scroll);
    bodyLayout()->addWidget(m_stack, 1);
}

void OptionSettingPage::onReady()
{
    // Guards against repeated calls: the first one starts the load and later ones do nothing.
    if (m_started)
        return;
    m_started = true;
    Tasks::detach(reloadData(true));
}

// firstLoad decides how progress and failure show: a first load uses the busy and error pages, a
// later one leaves the present page in view and reports a failure as a message.
QCoro::Task<void> OptionSettingPage::reloadData(bool firstLoad)
{
    // A request during a running load is dropped, not queued.
    if (m_loading)
        co_return;
    QPointer<OptionSettingPage> self(this);
    m_loading = true;
    if (firstLoad)
        m_stack->setCurrentIndex(0);
    std::exception_ptr failure;
    Row data;
    try {
        ApiPostArgs args;
        args.cancelToken = life.token();
        data = co_await life(HttpUtil::apiClientPost(QStringLiteral("option_setting.list"), std::move(args)));
        // A reply that is no array is thrown into the catch below, so it takes the same path as a
        // failed request and never reaches the model.
        if (!data.is_array())
            throw std::runtime_error("选项列表格式不正确");
    } catch (...) {
        // Comes before anything else in the handler: if the page is gone, the coroutine has to end
        // without touching members.
        life.rethrowIfGone();
        // Kept and dealt with after the handler, so that m_loading is reset in one place for
        // success and failure alike.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_loading = false;
    if (failure) {
        if (firstLoad) {
            m_error->setText(MessageUtil::errorString(failure));
            m_stack->setCurrentIndex(1);
        } else {
            MessageUtil::showErrorMessage(failure);
        }
        // The model and the rows already shown are left as they were.
        co_return;
    }
    m_model.load(data);
    showGroups();
}

// Throws away all cards and builds them anew from m_model. m_collapsed is not cleared, so a group
// that was closed is closed again after a reload.
void OptionSettingPage::showGroups()
{
    while (QLayoutItem *item = m_groupsLayout->takeAt(0)) {
        // takeAt() hands over the layout item but not its widget, so both are released here.
        // deleteLater() leaves the widget alive until control is back in the event loop, in case
        // one of its handlers is still running. The stretch at the end has no widget.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // These maps hold pointers to the widgets just given up, so they are emptied before new ones
    // go in.
    m_rows.clear();
    m_headers.clear();
    m_panes.clear();
    QWidget *inner = m_scroll->widget();
    for (const OptionSettingsModel::Group &g : m_model.groups()) {
        auto *card = new GroupCard(inner);
        card->setObjectName(QStringLiteral("optionGroup_") + g.id);
        auto *col = new QVBoxLayout(card);
        col->setContentsMargins(0, 0, 0, 6);
        col->setSpacing(0);
        auto *header = new GroupHeader(g.title, card);
        header->setObjectName(QStringLiteral("groupHeader_") + g.id);
        col->addWidget(header);
        auto *pane = new RowsPane(card);
        auto *rows = new QVBoxLayout(pane);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(1);
        for (const OptionSettingsModel::Option &o : g.options) {
            auto *row = new OptionRow(o, pane);
            // Copied for the lambdas, because o refers into the model, whose content the next load
            // replaces.
            const QString id = o.id;
            // A switch row listens to its switch and not to itself, so a click on its title
            // changes nothing.
            if (row->switchButton())
                connect(row->switchButton(), &SwitchButton::toggleRequested, this, [this, id] { Tasks::detach(tapOption(id)); });
            else
                connect(row, &QAbstractButton::clicked, this, [this, id] { Tasks::detach(tapOption(id)); });
            if (o.kind == Kind::Colour)
                row->onLongPress = [this, id] { Tasks::detach(longPressOption(id)); };
            rows->addWidget(row);
            m_rows.insert(id, row);
        }
        col->addWidget(pane);
        const QString groupId = g.id;
        header->setOpen(!m_collapsed.contains(groupId));
        pane->setVisible(!m_collapsed.contains(groupId));
        connect(header, &QAbstractButton::clicked, this, [this, groupId] { toggleGroup(groupId); });
        m_headers.insert(groupId, header);
        m_panes.insert(groupId, pane);
        m_groupsLayout->addWidget(card);
    }
    // Takes up the spare height, so that a few cards stay together at the top.
    m_groupsLayout->addStretch(1);
    m_stack->setCurrentIndex(2);
}

void OptionSettingPage::toggleGroup(const QString &groupId)
{
    // An id that is not in the map gives null, and the call then ends without changing
    // m_collapsed.
    auto *header = static_cast<GroupHeader *>(m_headers.value(groupId));
    if (!header)
        return;
    // Not in the set means open, so this click closes: the id goes in, the arrow turns down and
    // the pane hides. The next click takes the id out again.
    const bool collapse = !m_collapsed.contains(groupId);
    if (collapse)
        m_collapsed.insert(groupId);
    else
        m_collapsed.remove(groupId);
    header->setOpen(!collapse);
    if (QWidget *pane = m_panes.value(groupId))
        pane->setVisible(!collapse);
}

// Writes one option and, on success, brings the model and its row up to date. True means the
// change was made; false means another save was running or the write gave no result. The arguments
// are taken by value because the coroutine outlives the call that started it.
QCoro::Task<bool> OptionSettingPage::saveData(QString id, QString content)
{
    if (m_saving)
        co_return false;
    m_saving = true;
    // A reply of errcode 0 is the server's yes, with or without `data`: the change is made.
    const OptionSettingsModel::Option *option = m_model.option(id);
    // The title is copied now because the option pointer is not used past the wait: a reload in
    // between can replace the model. An unknown id gives an empty title.
    const QString title = option ? option->title : QString();
    Util::WriteWait saving = Util::writeWait("正在保存设置…", QStringLiteral("保存"), OptionSetting::optionNamed(id, title));
    // Stopped and answered later while the page stays, the options are read again: the switch
    // would show what the server may no longer hold.
    saving.thenShowAnew(life, [this] { Tasks::detach(reloadData(false)); });
    // Captures copies, as the write may call it after this point has been passed.
    auto send = [id, content, title](HttpOptions onLedger) { return OptionSetting::setOptionSetting(id, content, title, std::move(onLedger)); };
    QCoro::Task<std::optional<Row>> set = Util::execWrite(std::move(saving), std::move(send));
    const std::optional<Row> saved = co_await life(std::move(set));
    // Reset before the result is looked at, so a write without a result does not block the next
    // one.
    m_saving = false;
    if (!saved)
        co_return false;
    // The model goes first, since the row is then filled from it. Both are looked up by id again,
    // and a row that no longer exists is simply skipped.
    m_model.setContent(id, content);
    if (const OptionSettingsModel::Option *o = m_model.option(id))
        if (OptionRow *r = m_rows.value(id))
            r->showContent(*o);
    co_return true;
}

// Not a coroutine itself: it checks and hands on the task of the editor. Those editors dereference
// m_model.option(id) without a check and depend on the one made here. A tap during a save is
// ignored.
QCoro::Task<void> OptionSettingPage::tapOption(QString id)
{
    const OptionSettingsModel::Option *o = m_model.option(id);
    if (!o || m_saving)
        return Tasks::done();
    switch (o->kind) {
    case Kind::Switch:
        return toggleSwitch(id);
    case Kind::Choice:
        return chooseItem(id);
    case Kind::Text:
        return inputText(id, false);
    case Kind::Number:
        return inputText(id, true);
    case Kind::Colour:
        return pickColour(id);
    }
    // Reached when the kind is none of the cases above.
    return Tasks::done();
}

// For colour options a long press leads to typing the code, where a tap opens the picker. Other
// kinds and presses during a save are ignored.
QCoro::Task<void> OptionSettingPage::longPressOption(QString id)
{
    const OptionSettingsModel::Option *o = m_model.option(id);
    if (!o || o->kind != Kind::Colour || m_saving)
        return Tasks::done();
    return typeColour(id);
}

QCoro::Task<void> OptionSettingPage::toggleSwitch(QString id)
{
    // Off sends "1", on sends "0": never "true"/"false".
    const QString wanted = OptionSettingsModel::switchOn(m_model.option(id)->content) ? QStringLiteral("0") : QStringLiteral("1");
    // The switch is not touched here: saveData() sets it on success, and otherwise it stays as it
    // was.
    co_await life(saveData(id, wanted));
}

QCoro::Task<void> OptionSettingPage::chooseItem(QString id)
{
    // A copy, since the model may be loaded again while the sheet is open.
    const OptionSettingsModel::Option option = *m_model.option(id);
    QList<ListTileItem> items;
    for (const OptionSettingsModel::Choice &c : option.choices) {
        ListTileItem item;
        // The id goes in as a JSON text, the same form as current below, so that the two can be
        // compared.
        item.id = Row(toStd(c.id));
        item.name = c.name;
        // Nothing to do on a tap: the chosen item is what show() returns.
        item.onTap = [](const ListTileItem &) {};
        items << item;
    }
    const Row current(toStd(option.content));
    const std::optional<ListTileItem> chosen = co_await life(PickSheets::show(items, current));
    if (!chosen)
        co_return;
    const QString chosenId = jsonText(chosen->id);
    // Picking the entry that is already set ends here without a write.
    if (chosenId == option.content)
        co_return;
    co_await life(saveData(id, chosenId));
}

QCoro::Task<void> OptionSettingPage::inputText(QString id, bool number)
{
    // The dialog's handler can run after the page has gone, so it holds this guarded pointer and
    // not a bare this.
    QPointer<OptionSettingPage> self(this);
    const OptionSettingsModel::Option option = *m_model.option(id);
    InputDialogOptions dialog;
    dialog.barrierDismissible = true;
    if (number) {
        dialog.keyboardType = KeyboardType::Number;
        dialog.inputFormatters = numberFormatters();
    }
    // The dialog stays open while the save runs and closes afterwards, taken or not. (Named
    // locals: a capturing temporary inside a co_await expression is destroyed twice by GCC 12.)
    TextOkAction onOk = [self, id](QString text, WaitSteps) -> QCoro::Task<bool> {
        // Without the page there is nothing to save to, and true lets the dialog close.
        if (!self)
            co_return true;
        // A copy in the handler's own frame, so the wait below does not depend on a member of a
        // page that may be destroyed meanwhile.
        const PageLife life = self->life;
        co_await life(self->saveData(id, text));
        co_return true;
    };
    const QString title = QStringLiteral("输入") + option.title;
    co_await life(DialogUtil::showInputDialog(option.content, onOk, title, dialog));
}

namespace {
// A free function with no page behind it: the colours serve the lists elsewhere, so the reading
// goes on when the settings page is closed.
QCoro::Task<void> rereadStateColours()
{
    try {
        co_await ownerless(ColorUtil::initStateColors(true));
    } catch (...) {
        // A cancellation has to travel on; any other failure is swallowed here.
        PageLife::rethrowCancelled();
        // The lists keep the colours they have.
    }
}
} // namespace

void OptionSettingPage::reloadStateColours()
{
    // Lists already open repaint once the colours are in (ColorUtil tells them).
    Tasks::detach(rereadStateColours());
}

QCoro::Task<void> OptionSettingPage::pickColour(QString id)
{
    QPointer<OptionSettingPage> self(this);
    const OptionSettingsModel::Option option = *m_model.option(id);
    // Content that is no colour gives no start value, and the picker is opened without one.
    const std::optional<QColor> start = ColorUtil::hexStringColor(option.content.trimmed());
    const std::optional<QColor> picked = co_await life(ThemeWidgets::colorPicker(this, start));
    // Closed without a pick: nothing is written and the colours are not read again.
    if (!picked)
        co_return;
    const QString hex = ColorUtil::colorHexStr(*picked);
    co_await life(saveData(id, hex));
    // Comes after the write has ended; read earlier, the state colours could still be the old
    // ones.
    if (self)
        reloadStateColours();
}

// The typed counterpart of pickColour(). Here the handler's result matters: false keeps the dialog
// open for another try, true closes it.
QCoro::Task<void> OptionSettingPage::typeColour(QString id)
{
    QPointer<OptionSettingPage> self(this);
    const OptionSettingsModel::Option option = *m_model.option(id);
    InputDialogOptions dialog;
    dialog.barrierDismissible = true;
    TextOkAction onOk = [self, id](QString text, WaitSteps) -> QCoro::Task<bool> {
        if (!self)
            co_return true;
        // What gets saved is the value typedColour() returns, not the text as typed.
        const std::optional<QString> colour = OptionSettingsModel::typedColour(text);
        // A text that is no colour would clear the option: keep the dialog open instead.
        if (!colour) {
            MessageUtil::showMessage(QStringLiteral("请输入正确的颜色编码"));
            co_return false;
        }
        const PageLife life = self->life;
        co_await life(self->saveData(id, *colour));
        // Checked again because the page may have been closed during the save.
        if (self)
            self->reloadStateColours();
        co_return true;
    };
    const QString title = QStringLiteral("输入HEX颜色编码");
    co_await life(DialogUtil::showInputDialog(option.content, onOk, title, dialog));
}
