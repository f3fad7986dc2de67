/*
 * Lets the user edit a home list locally and stores it with a single write. HomeListEditor holds
 * the catalogue and an ordered list of (group, child) indices into it; remove(), add() and move()
 * change these and emit changed(), on which HomeListEditorPage builds its tiles anew. The tiles
 * answer with activated() and dropped(), which the page turns into those same calls, using indices
 * that hold only until the next rebuild. Edits reach the server when the done button runs save();
 * a reload() before that replaces them.
 */
#include "pages/all_app/home_list_editor.h"

#include "pages/account_bind/tenant_record_view.h"
#include "pages/account_bind_list/pull_refresh_list.h"
#include "pages/all_app_card/card_widget.h"
#include "utils/http/http_util.h"
#include "utils/messages/exec_future.h"
#include "utils/session/event_bus_util.h"
#include "utils/tasks.h"
#include "utils/theme/icon_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/page.h"
#include "widgets/views/app_grid.h"
#include "widgets/views/view_style.h"
#include "widgets/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- logic

HomeListEditor::HomeListEditor(HomeListSettings settings, Page *page)
    : QObject(page), m_settings(std::move(settings)), life(Page::lifeFor(this, page))
{
}


// Works on locals until the catalogue is read and the home list derived: if load() or
// homeEntries() throws, the editor keeps its former groups and order.
QCoro::Task<void> HomeListEditor::reload(PageLife life)
{
    QPointer<HomeListEditor> self(this);
    Row groups = co_await life(AppCatalogue::load(m_settings.kind, life.token()));
    const QList<std::pair<int, int>> home = AppCatalogue::homeEntries(groups);
    // The editor may be gone after the await, so members are written only past this check.
    if (!self)
        co_return;
    // Replaced together, since the indices in m_home mean nothing without the groups they were
    // taken from.
    m_groups = std::move(groups);
    m_home = home;
    Q_EMIT changed();
}

// Looks the index pairs up unchecked: they come from homeEntries() or add() and must fit the
// current m_groups. The entries returned are copies.
Rows HomeListEditor::homeList() const
{
    Rows out;
    for (const auto &[g, c] : m_home)
        out.push_back(m_groups[size_t(g)]["children"][size_t(c)]);
    return out;
}

QStringList HomeListEditor::homeIds() const
{
    QStringList ids;
    for (const Row &e : homeList())
        ids << rowText(e, "id");
    return ids;
}

// Filters by the is_home_app flag and not by m_home, so remove() and add() must keep the two in
// step. The child index is the one in the full group: of A (home), B, C (home), D it returns (1,
// B) and (3, D), which add() takes as they are.
QList<std::pair<int, Row>> HomeListEditor::available(int group) const
{
    QList<std::pair<int, Row>> out;
    const Row &children = rowValue(m_groups[size_t(group)], "children");
    if (!children.is_array())
        return out;
    for (int c = 0; c < int(children.size()); ++c)
        if (!AppCatalogue::isHomeApp(children[size_t(c)]))
            out.append(std::make_pair(c, children[size_t(c)]));
    return out;
}

// Clearing the flag makes available() offer the entry again under its group. Its
// home_app_order_index is left alone, as after a load the order lives in m_home.
void HomeListEditor::remove(int homeIndex)
{
    if (homeIndex < 0 || homeIndex >= m_home.size())
        return;
    const auto [g, c] = m_home.takeAt(homeIndex);
    m_groups[size_t(g)]["children"][size_t(c)]["is_home_app"] = false;
    Q_EMIT changed();
}

// Puts the entry last on the home list. Neither range nor duplicates are checked, so the pair must
// be one that available() offers at that moment.
void HomeListEditor::add(int group, int child)
{
    m_groups[size_t(group)]["children"][size_t(child)]["is_home_app"] = true;
    m_home.append({group, child});
    Q_EMIT changed();
}

// Shifts the entries in between: moving 0 to 2 in A, B, C gives B, C, A. An equal or out-of-range
// index changes nothing and emits nothing, so no rebuild follows.
void HomeListEditor::move(int from, int to)
{
    if (from < 0 || from >= m_home.size() || to < 0 || to >= m_home.size() || from == to)
        return;
    m_home.move(from, to);
    Q_EMIT changed();
}

// Sends the ids as one array whose positions carry the order; an empty home list goes out as an
// empty array. Returns whether the write gave a result, and the done action closes the page on
// true.
QCoro::Task<bool> HomeListEditor::save()
{
    Row ids = Row::array();
    for (const QString &id : homeIds())
        ids.push_back(toStd(id));
    const QString event = m_settings.event;
    // The home's whole list: "保存首页应用", "保存首页卡片".
    Util::WriteWait saving =
        Util::writeWait("正在保存首页应用…", QStringLiteral("保存"), m_settings.cards ? QStringLiteral("首页卡片") : QStringLiteral("首页应用"));
    QCoro::Task<std::optional<Row>> saved = Util::execWrite(std::move(saving), Util::clientPost(m_settings.setter, std::move(ids)));
    const bool ok = (co_await life(std::move(saved))).has_value();
    // Fired only after a successful write, so the home screens are not told of a list the server
    // did not take.
    if (ok)
        EventBusUtil::getInstance()->fire(event);
    co_return ok;
}

// ---------------------------------------------------------------- tile

HomeEntryTile::HomeEntryTile(const Row &entry, bool onHome, bool card, int width, int height, QWidget *parent)
    : QAbstractButton(parent), m_entry(entry), m_card(card)
{
    setObjectName(QStringLiteral("homeEntryTile"));
    setText(rowText(entry, "name"));
    setFixedSize(width, height);
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget *content = nullptr;
    if (card) {
        content = CardWidgets::cardWidget(rowText(entry, "id"), true, height);
    } else {
        AppItem item;
        // An entry that AppItem cannot parse still gets a tile with its name, so it can be added
        // or removed like the others.
        try {
            item = AppItem::fromJson(entry);
        } catch (...) {
            item.name = rowText(entry, "name");
        }
        content = new AppTile(item, views::scheme().secondary, false, height, this);
    }
    // The card was made without a parent, so the tile adopts it here; the AppTile already has this
    // one.
    content->setParent(this);
    // The content takes no tap: only the tile (or a card's badge) does.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(content);
    if (card) {
        // A veil of the card colour over the card: it reads as a choice here, not a live card.
        auto *veil = new QWidget(this);
        veil->setObjectName(QStringLiteral("cardVeil"));
        veil->setAttribute(Qt::WA_TransparentForMouseEvents);
        QColor c = ThemeUtil::currentThemeData().cardColor;
        c.setAlphaF(0.3);
        // HexArgb keeps the alpha set above; the default form of name() drops it, and the veil
        // would then hide the card.
        veil->setStyleSheet(QStringLiteral("background: %1;").arg(c.name(QColor::HexArgb)));
        veil->setAttribute(Qt::WA_StyledBackground);
        veil->setGeometry(0, 0, width, height);
    }
    auto *badge = new QToolButton(this);
    badge->setAutoRaise(true);
    m_badge = badge;
    m_badge->setObjectName(onHome ? QStringLiteral("removeBadge") : QStringLiteral("addBadge"));
    m_badge->setIcon(IconUtil::glyphIcon(onHome ? QStringLiteral("remove_circle") : QStringLiteral("add_circle"),
                                         onHome ? QColor(0xE5, 0x39, 0x35) : QColor(0x43, 0xA0, 0x47), 20));
    m_badge->setIconSize(QSize(20, 20));
    m_badge->setFixedSize(22, 22);
    m_badge->move(width - 22, 0);
    m_badge->raise();
    // The only source of activated() on a card. A press on the badge goes to the badge and not to
    // the tile, so an app tile does not emit twice.
    connect(m_badge, &QAbstractButton::clicked, this, &HomeEntryTile::activated);
    if (card)
        m_badge->setCursor(Qt::PointingHandCursor);
}

// Draws just the rounded background; content, veil and badge are child widgets painted over it.
void HomeEntryTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor bg = ThemeUtil::currentThemeData().cardColor;
    if (m_card) {
        bg.setAlphaF(0.3);
    }
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

// Every press starts undecided between tap and drag; mouseMoveEvent() measures from the position
// noted here.
void HomeEntryTile::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position().toPoint();
    m_dragging = false;
    QAbstractButton::mousePressEvent(event);
}

void HomeEntryTile::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint delta = event->position().toPoint() - m_pressPos;
    // The distance is the sum of both axes: 5 right and 3 down make 8 and start a drag, 4 and 3
    // are still a tap. Once started, a drag does not turn back into a tap near the press point.
    if (!m_dragging && delta.manhattanLength() < 8)
        return;
    // The tile stays where it is while dragged; the pointer shows the drag and the drop point
    // decides the new place.
    if (!m_dragging)
        setCursor(Qt::ClosedHandCursor);
    m_dragging = true;
}

void HomeEntryTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging) {
        m_dragging = false;
        // The base class does not see this release, so it emits no click and its down state has to
        // be cleared by hand.
        setDown(false);
        setCursor(Qt::PointingHandCursor);
        // Mapped to the parent because homeIndexAt() compares the point with the tiles' geometry
        // there. Emitted last, as the slot may rebuild the tiles.
        Q_EMIT dropped(mapToParent(event->position().toPoint()));
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
    if (!m_card && rect().contains(event->position().toPoint()))
        Q_EMIT activated();
}

// ---------------------------------------------------------------- page

HomeListEditorPage::HomeListEditorPage(HomeListSettings settings, QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("homeListEditorPage"));
    // The title is read before the next line moves the settings away.
    setTitle(settings.title);
    m_editor = new HomeListEditor(std::move(settings), this);
    m_done = TenantRecordView::iconAction(QStringLiteral("done"), QStringLiteral("完成"), QStringLiteral("doneAction"), [this] {
        // The lambda takes the page as a parameter instead of capturing it: parameters live in the
        // coroutine's frame, while captures would go with the lambda object at the first
        // suspension. After a failed save the page stays open with its edits.
        [](QPointer<HomeListEditorPage> page) -> QCoro::Task<void> {
            if (!page)
                co_return;
            const PageLife life = page->life;
            const bool ok = co_await life(page->m_editor->save());
            if (ok)
                page->finish();
        }(this);
    }, this);
    appBar()->addActionWidget(m_done);
    m_list = new PullRefreshList(this);
    m_list->setObjectName(QStringLiteral("homeEditorList"));
    bodyLayout()->addWidget(m_list, 1);
    connect(m_editor, &HomeListEditor::changed, this, &HomeListEditorPage::rebuild);
    // Shows the empty layout at once; it needs m_editor and m_list set, and fills up when reload()
    // emits changed().
    rebuild();
}

void HomeListEditorPage::onReady()
{
    // Reads through the life handed in by the wait and not the page's own, so stopping the wait
    // cuts the request too.
    auto read = [this](const PageLife &through) { return m_editor->reload(through); };
    Tasks::detach(Util::execRead(life, "正在读取首页应用…", std::move(read)));
}

void HomeListEditorPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    // Tiles have fixed sizes, so a new size class needs a rebuild; within a class they keep the
    // width they were built with.
    if (int(sizeClassFor(window()->width())) != m_sizeClass)
        rebuild();
}

QList<HomeEntryTile *> HomeListEditorPage::homeTiles() const
{
    QList<HomeEntryTile *> out;
    for (const QPointer<HomeEntryTile> &t : m_homeTiles)
        if (t)
            out << t;
    return out;
}

QList<HomeEntryTile *> HomeListEditorPage::groupTiles() const
{
    QList<HomeEntryTile *> out;
    for (const QPointer<HomeEntryTile> &t : m_groupTiles)
        if (t)
            out << t;
    return out;
}

QStringList HomeListEditorPage::sectionHeadings() const
{
    QStringList out;
    for (QLabel *l : m_list->findChildren<QLabel *>(QStringLiteral("sectionHeading")))
        out << l->text();
    return out;
}

// Takes a point in the home box and returns an index into m_home, as m_homeTiles has one slot per
// home entry in the same order. A destroyed tile keeps its slot, so later indices do not shift. A
// gap or a point outside gives -1.
int HomeListEditorPage::homeIndexAt(QPoint pos) const
{
    for (int i = 0; i < m_homeTiles.size(); ++i)
        if (m_homeTiles[i] && m_homeTiles[i]->geometry().contains(pos))
            return i;
    return -1;
}

// Builds the whole column from the editor's state, the home list first and then each group with
// entries left to add. It also records the size class that resizeEvent() compares with.
void HomeListEditorPage::rebuild()
{
    const HomeListSettings &s = m_editor->settings();
    const int windowWidth = window()->width();
    const SizeClass size = sizeClassFor(windowWidth);
    m_sizeClass = int(size);
    int width = 0;
    int height = 80;
    int gap = 10;
    if (s.cards) {
        gap = 0;
        height = CardWidgets::defaultHeight;
        width = size == SizeClass::Desktop ? (windowWidth - 20) / 3
              : size == SizeClass::Tablet  ? (windowWidth - 20) / 2
                                           : windowWidth - 32;
    } else {
        const int n = size == SizeClass::Desktop ? 6 : size == SizeClass::Tablet ? 5 : 3;
        // n tiles and their gaps fill the row between the 16-pixel sides (and a scroll bar).
        const int room = std::min(windowWidth, m_list->viewport()->width() > 0 ? m_list->width() : windowWidth) - 32
                       - m_list->verticalScrollBar()->sizeHint().width();
        // With a room of 350 and 3 tiles in a row: (350 - 20) / 3 = 110.
        width = (room - 10 * (n - 1)) / n;
    }
    // Keeps tiles usable in a very narrow window: a room of 150 for 3 tiles would give 43.
    width = std::max(width, 60);

    auto *column = new QWidget();
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(16, 8, 16, 24);
    col->setSpacing(8);
    auto heading = [&](const QString &text, const QString &hint) {
        auto *row = new QHBoxLayout();
        auto *l = new QLabel(text, column);
        l->setObjectName(QStringLiteral("sectionHeading"));
        l->setFont(views::font(15, QFont::Bold));
        row->addWidget(l);
        if (!hint.isEmpty()) {
            auto *h = new QLabel(hint, column);
            h->setFont(views::font(12));
            h->setStyleSheet(QStringLiteral("color: %1").arg(views::secondaryText().name(QColor::HexArgb)));
            row->addWidget(h);
        }
        row->addStretch(1);
        col->addLayout(row);
    };
    heading(QStringLiteral("首页应用"), QStringLiteral("(按住拖动调整顺序)"));
    auto *home = new QWidget(column);
    home->setObjectName(QStringLiteral("homeBox"));
    auto *homeWrap = new WrapLayout(home, gap, gap);
    homeWrap->setContentsMargins(0, 0, 0, 0);
    const Rows homeList = m_editor->homeList();
    QPointer<HomeListEditorPage> self(this);
    m_homeTiles.clear();
    m_groupTiles.clear();
    for (int i = 0; i < int(homeList.size()); ++i) {
        auto *tile = new HomeEntryTile(homeList[size_t(i)], true, s.cards, width, height, home);
        homeWrap->addWidget(tile);
        m_homeTiles.append(tile);
        // The captured index stays right because each change to the home list emits changed(),
        // which replaces the tiles and their connections.
        connect(tile, &HomeEntryTile::activated, this, [self, i] {
            if (self)
                self->m_editor->remove(i);
        });
        connect(tile, &HomeEntryTile::dropped, this, [self, i](QPoint at) {
            if (!self)
                return;
            // A drop that hits no home tile leaves the order alone. Group tiles have no such
            // connection, so dragging one changes nothing.
            const int to = self->homeIndexAt(at);
            if (to >= 0)
                self->m_editor->move(i, to);
        });
    }
    col->addWidget(home);
    m_homeBox = home;

    const Row &groups = m_editor->groups();
    for (int g = 0; g < int(groups.size()); ++g) {
        const QList<std::pair<int, Row>> entries = m_editor->available(g);
        // A group whose entries are all on the home list gets no heading. Since g counts the
        // skipped groups too, it still fits add().
        if (entries.isEmpty())
            continue;
        heading(rowText(groups[size_t(g)], "name"), QString());
        auto *box = new QWidget(column);
        auto *wrap = new WrapLayout(box, gap, gap);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (const auto &[c, entry] : entries) {
            auto *tile = new HomeEntryTile(entry, false, s.cards, width, height, box);
            wrap->addWidget(tile);
            m_groupTiles.append(tile);
            // A plain copy for the lambda, as structured bindings cannot be captured before C++20.
            const int child = c;
            connect(tile, &HomeEntryTile::activated, this, [self, g, child] {
                if (self)
                    self->m_editor->add(g, child);
            });
        }
        col->addWidget(box);
    }
    col->addStretch(1);
    m_list->setRows({column});
}

// With cards off, a tap anywhere on a tile adds or removes it, and a row holds 3, 5 or 6 tiles by
// size class.
HomeAppPage::HomeAppPage(QWidget *parent)
    : HomeListEditorPage({QStringLiteral("首页管理"), AppCatalogue::Kind::Apps, QStringLiteral("home_app.set"),
                          QStringLiteral("home_app_changed"), false},
                         parent)
{
}

// With cards on, the badge alone adds or removes, and the width is worked out for 1, 2 or 3 cards
// in a row without gaps.
HomeAppCardPage::HomeAppCardPage(QWidget *parent)
    : HomeListEditorPage({QStringLiteral("首页卡片管理"), AppCatalogue::Kind::Cards, QStringLiteral("home_app_card.set"),
                          QStringLiteral("home_app_card_changed"), true},
                         parent)
{
}
