#include "pages/client/goods/goods/goods_overview_page.h"

#include "pages/client/common/one_goods_views.h"
#include "pages/client/goods/goods/goods_list_page.h"
#include "pages/routes/route_table.h"
#include "utils/image/image_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "utils/tasks.h"
#include "widgets/controls/control_support.h"
#include "widgets/views/picture_views.h"
#include "widgets/views/small_views.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using Tasks::detach;

namespace {

// The head card: a click outside the picture and the fold button opens the goods record.
class HeadCard : public QFrame
{
public:
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && onTap)
            onTap();
    }
};

} // namespace

GoodsOverviewPage::GoodsOverviewPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("goodsOverviewPage"));
    setTitle(QStringLiteral("货品概况"));
    m_column = new QVBoxLayout();
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(5);
    bodyLayout()->addLayout(m_column, 1);
}

void GoodsOverviewPage::onReady()
{
    if (m_state)
        return;
    m_state = new GoodsOverviewState(rowText(routeArgs(), "id"), this);
    holdLife(m_state->life);
    const QString id = m_state->goodsId();
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("goodsOverviewTabs"));
    m_tabs->addTab(OneGoodsDetailWidget::stock(id), GoodsOverviewState::tabNames().at(0));
    // The retail overview starts loading when it is created, as its holders expect.
    m_tabs->addTab(new OneGoodsRetailWidget(id), GoodsOverviewState::tabNames().at(1));
    m_tabs->addTab(OneGoodsDetailWidget::sales(id), GoodsOverviewState::tabNames().at(2));
    m_tabs->addTab(OneGoodsDetailWidget::purchase(id), GoodsOverviewState::tabNames().at(3));
    m_tabs->addTab(OneGoodsDetailWidget::wholeSales(id), GoodsOverviewState::tabNames().at(4));
    auto tabState = [this](int i) -> QObject * {
        QWidget *w = m_tabs->widget(i);
        if (auto *d = qobject_cast<OneGoodsDetailWidget *>(w))
            return d->state();
        if (auto *r = qobject_cast<OneGoodsRetailWidget *>(w))
            return r->state();
        return nullptr;
    };
    connect(m_tabs, &QTabWidget::currentChanged, this, [this, tabState](int i) { m_state->tabShown(i, tabState(i)); });
    connect(m_state, &GoodsOverviewState::changed, this, [this] { rebuild(); });
    m_state->start();
    // The first tab loads once the page is shown.
    m_state->tabShown(0, tabState(0));
    rebuild();
}

void GoodsOverviewPage::rebuild()
{
    // The tab view stays; the head and figures are built anew.
    m_column->removeWidget(m_tabs);
    for (QWidget *w : {m_head, m_figures, m_status})
        delete w;
    m_head = m_figures = m_status = nullptr;
    m_fold = nullptr;
    m_cardButtons.clear();
    if (!m_state->firstLoadDone()) {
        auto *l = new QLabel(QStringLiteral("载入中..."), this);
        l->setObjectName(QStringLiteral("goodsOverviewStatus"));
        l->setAlignment(Qt::AlignCenter);
        m_status = l;
        m_column->addWidget(l, 1);
        m_tabs->hide();
        return;
    }
    if (!m_state->firstLoadError().isEmpty()) {
        // The first load failed: why, with a retry (a tap or F5, the desktop's pull-to-refresh).
        auto *failure = new LoadFailureView(m_state->firstLoadError(), this);
        connect(failure, &LoadFailureView::retryRequested, this, [this] { refresh(); });
        m_status = failure;
        m_column->addWidget(failure, 1);
        m_tabs->hide();
        return;
    }
    const Row &o = m_state->overview();
    auto *head = new HeadCard();
    head->setParent(this);
    head->setObjectName(QStringLiteral("goodsOverviewHead"));
    const QString id = m_state->goodsId();
    head->onTap = [id] {
        Row args = Row::object();
        args["id"] = toStd(id);
        if (Navigator *nav = Navigator::instance())
            detach(nav->push(QStringLiteral("/client_goods_detail"), args));
    };
    auto *h = new QHBoxLayout(head);
    h->setContentsMargins(16, m_state->folded ? 4 : 16, 16, m_state->folded ? 4 : 16);
    h->setSpacing(12);
    const QString url = rowText(o, "avatar_url");
    WidgetUtil::PictureBoxOptions po;
    po.onTap = [url] { ImageUtil::previewImage(AppUtil::currentClientHttpUrl(url)); };
    const int side = m_state->folded ? 28 : 80;
    h->addWidget(WidgetUtil::clipRRectAvatarImageWidget(ImageUtil::imageByUrl(url), side, side, po), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    auto *name = new QLabel(rowText(o, "name"), head);
    name->setObjectName(QStringLiteral("goodsOverviewName"));
    QFont nf = name->font();
    nf.setWeight(QFont::DemiBold);
    nf.setPointSizeF(nf.pointSizeF() * 1.15);
    name->setFont(nf);
    texts->addWidget(name);
    if (!m_state->folded) {
        auto pair = [head](const QString &a, const QString &b) {
            auto *row = new QHBoxLayout();
            auto *l = new QLabel(a, head);
            auto *r = new QLabel(b, head);
            const QString style = QStringLiteral("color:%1;").arg(ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.7)));
            l->setStyleSheet(style);
            r->setStyleSheet(style);
            row->addWidget(l, 1);
            row->addWidget(r, 1);
            return row;
        };
        texts->addLayout(pair(QStringLiteral("编号: ") + rowText(o, "code"),
                              QStringLiteral("吊牌价: ") + QString::number(rowNum(o, "unit_price"), 'f', 2)));
        texts->addLayout(pair(QStringLiteral("品牌: ") + goodsFieldOrUnset(o, "brand_name"), QStringLiteral("分类: ") + goodsFieldOrUnset(o, "category_name")));
    }
    h->addLayout(texts, 1);
    m_fold = new QPushButton(m_state->folded ? QStringLiteral("展开") : QStringLiteral("折叠"), head);
    m_fold->setObjectName(QStringLiteral("goodsOverviewFold"));
    m_fold->setFlat(true);
    m_fold->setFixedHeight(28);
    m_fold->setStyleSheet(QStringLiteral("color:%1;font-size:14px;").arg(ctl::css(ctl::primaryColor())));
    connect(m_fold, &QPushButton::clicked, this, [this] {
        m_state->folded = !m_state->folded;
        rebuild();
    });
    h->addWidget(m_fold, 0, Qt::AlignTop);
    m_head = head;
    m_column->addWidget(head);
    if (!m_state->folded) {
        // The four pages of figures side by side on a desktop window (no swiping needed).
        auto *figures = new QWidget(this);
        figures->setObjectName(QStringLiteral("goodsOverviewFigures"));
        auto *grid = new QGridLayout(figures);
        grid->setContentsMargins(8, 0, 8, 0);
        grid->setSpacing(4);
        const auto pages = m_state->cards();
        int col = 0;
        for (int p = 0; p < pages.size(); ++p) {
            for (const GoodsOverviewState::Card &c : pages.at(p)) {
                auto *b = new QPushButton(c.name + QLatin1Char('\n') + c.value, figures);
                b->setObjectName(QStringLiteral("goodsOverviewCard"));
                b->setFlat(true);
                b->setMinimumHeight(48);
                connect(b, &QPushButton::clicked, this, [c] { GoodsOverviewState::tapCard(c); });
                grid->addWidget(b, p / 2, col % 8);
                ++col;
                m_cardButtons << b;
            }
            if (p % 2 == 1)
                col = 0;
        }
        m_figures = figures;
        m_column->addWidget(figures);
    }
    m_column->addWidget(m_tabs, 1);
    m_tabs->show();
}

void GoodsOverviewPage::refresh()
{
    if (m_state && !m_refreshing) {
        m_refreshing = true;
        detach([](QPointer<GoodsOverviewPage> self) -> QCoro::Task<void> {
            const PageLife life = self->life;
            co_await life(self->m_state->reload(false));
            if (self)
                self->m_refreshing = false;
        }(this));
    }
}

void GoodsOverviewPage::keyPressEvent(QKeyEvent *event)
{
    // The desktop's pull-to-refresh, as on the other pages: the figures and every tab shown so far.
    const auto again = [this] { refresh(); };
    if (LoadFailureView::handleRefreshKey(event, m_state && m_state->firstLoadDone() && !m_state->firstLoadError().isEmpty(), again, again))
        return;
    Page::keyPressEvent(event);
}

void registerGoodsOverviewPage()
{
    routes::registerPage(QStringLiteral("/client_goods_overview_page"), [] { return static_cast<Page *>(new GoodsOverviewPage()); });
}
