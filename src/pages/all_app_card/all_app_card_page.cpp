/*
 * Shows the cards of the catalogue's first group and, unless opened as a picker, a button to the
 * home card editor. onReady() and the retry button both go through readUnderItsWait(), which runs
 * reload() under a wait. A success stores the groups and clears the failure text, a failure sets
 * that text, and either way rebuild() draws the page from the two. A failed read therefore appears
 * above whatever was loaded before.
 */
#include "pages/all_app_card/all_app_card_page.h"

#include "pages/account_bind/tenant_record_view.h"
#include "pages/account_bind_list/pull_refresh_list.h"
#include "pages/all_app/app_catalogue.h"
#include "pages/all_app_card/card_widget.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/navigator.h"
#include "utils/tasks.h"
#include "widgets/views/small_views.h"
#include "widgets/views/view_style.h"
#include "widgets/wrap_layout.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

AllAppCardPage::AllAppCardPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("allAppCardPage"));
    m_list = new PullRefreshList(this);
    m_list->setObjectName(QStringLiteral("allAppCardList"));
    bodyLayout()->addWidget(m_list, 1);
}

void AllAppCardPage::onReady()
{
    const Row &t = rowValue(routeArgs(), "openType");
    // Only an integer counts: a missing value or the text "1" gives 0, the normal page with the
    // edit action.
    const int openType = t.is_number_integer() ? t.get<int>() : 0;
    setTitle(openType == 1 ? QStringLiteral("选择卡片") : QStringLiteral("卡片中心"));
    if (openType != 1)
        appBar()->addActionWidget(TenantRecordView::iconAction(QStringLiteral("edit_note"), QStringLiteral("首页卡片管理"),
                                                               QStringLiteral("editAction"), [] {
                                                                   if (Navigator *nav = Navigator::instance())
                                                                       nav->push(QStringLiteral("/home_app_card"), Row::object());
                                                               }, this));
    Tasks::detach(readUnderItsWait());
}

QCoro::Task<void> AllAppCardPage::readUnderItsWait()
{
    auto read = [this](const PageLife &through) { return reload(through); };
    QCoro::Task<std::optional<QString>> reading = Util::readOrSayWhatWasNot(life, "正在读取首页卡片…", std::move(read));
    // What the page showed stays (nothing was read), under the words of what was not.
    if (const std::optional<QString> notRead = co_await life(std::move(reading))) {
        m_notRead = *notRead;
        rebuild();
    }
}


// Members change only once the load has come back, so a load that throws leaves the former cards
// and m_loaded as they were.
QCoro::Task<void> AllAppCardPage::reload(PageLife life)
{
    Row groups = co_await life(AppCatalogue::load(AppCatalogue::Kind::Cards, life.token()));
    m_groups = std::move(groups);
    m_loaded = true;
    // Must come before rebuild(), which shows the failure view whenever this text is not empty.
    m_notRead.clear();
    rebuild();
}

// Tells cards from the other widgets in the list by the cardId property that rebuild() sets on
// them.
QStringList AllAppCardPage::cardIds() const
{
    QStringList out;
    for (QWidget *w : m_list->findChildren<QWidget *>())
        if (w->property("cardId").isValid())
            out << w->property("cardId").toString();
    return out;
}

QString AllAppCardPage::heading() const
{
    auto *l = m_list->findChild<QLabel *>(QStringLiteral("groupHeading"));
    return l ? l->text() : QString();
}

void AllAppCardPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    // Before the first load there are no cards to fit to a new size class, so resizing builds
    // nothing.
    if (m_loaded && int(sizeClassFor(window()->width())) != m_sizeClass)
        rebuild();
}

void AllAppCardPage::rebuild()
{
    const int windowWidth = window()->width();
    const SizeClass size = sizeClassFor(windowWidth);
    m_sizeClass = int(size);
    auto *column = new QWidget();
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(10, 8, 10, 16);
    col->setSpacing(8);
    if (m_groups.is_array() && !m_groups.empty()) {
        // Only this first group is drawn, however many the catalogue has; its name appears unless
        // onlyOneGroup() holds.
        const Row &group = m_groups[0];
        if (!onlyOneGroup()) {
            auto *h = new QLabel(rowText(group, "name"), column);
            h->setObjectName(QStringLiteral("groupHeading"));
            h->setFont(views::font(15, QFont::Bold));
            col->addWidget(h);
        }
        const Row &children = rowValue(group, "children");
        auto *box = new QWidget(column);
        auto *wrap = new WrapLayout(box, 0, 0);
        wrap->setContentsMargins(0, 0, 0, 0);
        if (children.is_array()) {
            for (const Row &entry : children) {
                const QString id = rowText(entry, "id");
                QWidget *card = nullptr;
                // A mobile card fills the window less the two 10-pixel margins, at least 100 wide,
                // and is given no height. Otherwise the height is fixed and two or three cards
                // share the row: a desktop window of 1220 gives (1220 - 20) / 3 = 400 each.
                if (size == SizeClass::Mobile) {
                    card = CardWidgets::cardWidget(id, false, std::nullopt);
                    card->setFixedWidth(std::max(windowWidth - 20, 100));
                } else {
                    card = CardWidgets::cardWidget(id, false, CardWidgets::defaultHeight);
                    card->setFixedWidth((windowWidth - 20) / (size == SizeClass::Desktop ? 3 : 2));
                }
                // Without this property cardIds() would not find the card.
                card->setProperty("cardId", id);
                card->setParent(box);
                wrap->addWidget(card);
            }
        }
        col->addWidget(box);
    }
    col->addStretch(1);
    QList<QWidget *> rows;
    // Goes in as a row of its own ahead of the cards, so a failed first read still shows its
    // message and the retry over an empty column.
    if (!m_notRead.isEmpty()) {
        auto *notRead = new LoadFailureView(m_notRead);
        connect(notRead, &LoadFailureView::retryRequested, this, [this] { Tasks::detach(readUnderItsWait()); });
        rows << notRead;
    }
    rows << column;
    m_list->setRows(rows);
}
