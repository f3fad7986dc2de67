/*
 * Builds the larger composite views: a page frame with bars and drawers, its top bar, a foldable
 * pair, a badge, an avatar and a label-value row. The constructors take finished child widgets and
 * put them into margin-free layouts, which also makes Qt reparent them. Pieces that must overlap
 * the content, such as the floating button, the drawers and the fold toggle, stay out of the
 * layouts and get their geometry by hand, again on every resize. A top bar holds no pointer to its
 * page: its menu buttons look for it among their ancestors when clicked.
 */
#include "widgets/viewtree/vt_composite.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace viewtree {

namespace {

// Zeroes margins and spacing because Qt otherwise takes both from the widget style. With an owner
// the constructor also installs the layout, so the owner must not have one yet.
QBoxLayout *bare(QBoxLayout::Direction d, QWidget *owner)
{
    auto *l = new QBoxLayout(d, owner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return l;
}

// A flat round icon button that calls a function (drawer buttons of the page bar).
QWidget *menuButton(QWidget *parent, std::function<void()> onTap)
{
    // Wraps the plain function in a TapCallback, which has to return a value; the wrapper reports
    // true whatever onTap did.
    auto *icon = new IconView(QStringLiteral("menu"), 24, std::nullopt);
    auto *b = new ButtonView(ButtonView::Variant::Icon, icon, TapCallback([onTap] {
                                 onTap();
                                 return true;
                             }),
                             parent);
    b->setIconColors(QColor(), std::nullopt);
    return b;
}

// Starts at the widget itself and climbs the parents, so with nested pages the innermost one wins.
// Null when the widget sits in no page.
ScaffoldView *scaffoldOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *s = dynamic_cast<ScaffoldView *>(p))
            return s;
    return nullptr;
}

// The coloured layer between the page and an open drawer. It covers the page's widgets, so a click
// beside the drawer lands here and runs onTap, which the page sets to closeDrawer().
class Scrim : public QWidget
{
public:
    Scrim(QColor c, std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_c(c), m_onTap(std::move(onTap)) {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_c); }
    void mouseReleaseEvent(QMouseEvent *) override { m_onTap(); }

private:
    QColor m_c;
    std::function<void()> m_onTap;
};

} // namespace

// ---- ScaffoldView ---------------------------------------------------------------------------------------

ScaffoldView::ScaffoldView(const Parts &parts, QWidget *parent) : QWidget(parent), m_parts(parts)
{
    // The layout runs top to bottom: app bar, body, footer buttons, bottom sheet, navigation bar.
    // The body takes all spare height; without a body a stretch does, so the lower parts still sit
    // at the bottom edge.
    auto *l = bare(QBoxLayout::TopToBottom, this);
    if (parts.appBar)
        l->addWidget(parts.appBar);
    if (parts.body)
        l->addWidget(parts.body, 1);
    else
        l->addStretch(1);
    if (!parts.footerButtons.empty()) {
        auto *bar = new BoxView(nullptr, {}, this);
        // A widget can hold one layout only, so the box's own must go before the button row can be
        // installed on it. Deleting null would do nothing.
        delete bar->layout();
        auto *row = bare(QBoxLayout::LeftToRight, bar);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(8);
        // The stretch comes before the buttons and so pushes them to the right end.
        row->addStretch(1);
        for (QWidget *b : parts.footerButtons)
            row->addWidget(b);
        bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *line = new LineView({Qt::Horizontal, 1, 1, 0, 0, QColor(0xC3, 0xC7, 0xCF)});
        l->addWidget(line);
        l->addWidget(bar);
    }
    if (parts.bottomSheet)
        l->addWidget(parts.bottomSheet);
    if (parts.bottomNavigationBar)
        l->addWidget(parts.bottomNavigationBar);
    if (parts.fab) {
        // Not added to the layout: the button floats over the body, and place() computes its
        // position.
        parts.fab->setParent(this);
        parts.fab->raise();
    }
    // Turns drawer content into a hidden panel on top of the page. The surface fill keeps the page
    // from showing through, and null content gives null, which later means that this side has no
    // drawer.
    auto panel = [this](QWidget *content) -> QWidget * {
        if (!content)
            return nullptr;
        BoxView::Style s;
        s.fill = themeColor("surface");
        auto *p = new BoxView(content, s, this);
        p->hide();
        return p;
    };
    m_drawer = panel(parts.drawer);
    m_endDrawer = panel(parts.endDrawer);
    // The scrim exists exactly when at least one drawer does; openDrawer() relies on this and uses
    // it unchecked once it has found a drawer.
    if (m_drawer || m_endDrawer) {
        m_scrim = new Scrim(parts.scrim, [this] { closeDrawer(); }, this);
        m_scrim->hide();
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Opens the drawer at the start (false) or the end (true); does nothing when that side has none.
void ScaffoldView::openDrawer(bool end)
{
    QWidget *d = end ? m_endDrawer : m_drawer;
    if (!d)
        return;
    m_openEnd = end;
    // The scrim is raised first and the drawer second, so the drawer ends up above it and clicks
    // inside the drawer do not close it. place() comes after show() because it skips drawer
    // geometry while the scrim is invisible.
    m_scrim->show();
    m_scrim->raise();
    d->show();
    d->raise();
    place();
}

// Hides both sides without asking which is open; also fine to call when the page has no drawers or
// none is showing.
void ScaffoldView::closeDrawer()
{
    if (m_scrim)
        m_scrim->hide();
    if (m_drawer)
        m_drawer->hide();
    if (m_endDrawer)
        m_endDrawer->hide();
}

bool ScaffoldView::drawerOpen() const { return m_scrim && m_scrim->isVisible(); }

void ScaffoldView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    place();
}

void ScaffoldView::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), m_parts.background); }

// Sets the geometry of everything outside the layout. It runs on each resize and when a drawer
// opens, and reads the current heights of the app bar and navigation bar.
void ScaffoldView::place()
{
    if (QWidget *fab = m_parts.fab) {
        const QSize s = fab->sizeHint().expandedTo(fab->minimumSizeHint());
        const int loc = int(m_parts.fabLocation);
        const bool mini = loc >= int(FloatingActionButtonLocation::MiniStartTop);
        // The location value packs three things: values from MiniStartTop on use the small margin,
        // and the remainder by 9 gives column (by division by 3) and row (by remainder). Value 7
        // gives column 2 and row 1, end and floating: on a page 400 wide a 56 wide button with
        // margin 16 lands at x = 400 - 16 - 56 = 328. Reordering the enum would break this.
        const int base = loc % 9;
        const int margin = mini ? 8 : 16;
        const int col = base / 3; // start, center, end
        const int row = base % 3; // top, float, docked
        int x = col == 0 ? margin : (col == 1 ? (width() - s.width()) / 2 : width() - margin - s.width());
        int bottomEdge = height();
        if (m_parts.bottomNavigationBar)
            bottomEdge -= m_parts.bottomNavigationBar->height();
        // In the top row the button straddles the lower edge of the app bar: a bar and a button
        // both 56 high give y = 56 - 28 = 28. Docked does the same on the upper edge of the
        // navigation bar, or on the page bottom without one.
        int y = row == 0 ? (m_parts.appBar ? m_parts.appBar->height() - s.height() / 2 : margin)
                         : (row == 1 ? bottomEdge - margin - s.height() : bottomEdge - s.height() / 2);
        // On a very low page y could turn negative; it is held at 0 so the button's top stays in
        // view.
        fab->setGeometry(x, std::max(0, y), s.width(), s.height());
        fab->raise();
    }
    if (m_scrim && m_scrim->isVisible()) {
        m_scrim->setGeometry(rect());
        // A drawer is at most 304 wide and leaves 56 of the page free for the closing click: a
        // page 400 wide gives 304, one 320 wide gives 264, and one below 56 gives 0.
        const int w = std::min(304, std::max(0, width() - 56));
        if (m_drawer && !m_openEnd)
            m_drawer->setGeometry(0, 0, w, height());
        if (m_endDrawer && m_openEnd)
            m_endDrawer->setGeometry(width() - w, 0, w, height());
    }
}

// ---- AppBarView -------------------------------------------------------------------------------------------

AppBarView::AppBarView(const Parts &parts, const Style &style, QWidget *parent) : QWidget(parent), m_style(style)
{
    // Palette and font are set on the bar itself so that child widgets inherit them, unless they
    // set their own.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, style.foreground);
    setPalette(pal);
    setFont(fontForStyle(font(), style.toolbarStyle));
    auto *col = bare(QBoxLayout::TopToBottom, this);
    auto *toolbar = new QWidget(this);
    toolbar->setFixedHeight(px(style.toolbarHeight));
    auto *row = bare(QBoxLayout::LeftToRight, toolbar);
    QWidget *leading = parts.leading;
    // The menu button appears only when no leading widget was given and both flags allow it. The
    // page is looked up on click, since the bar is usually built before it is put into one.
    if (!leading && style.implyLeading && style.drawerButton)
        leading = menuButton(toolbar, [this] {
            if (auto *s = scaffoldOf(this))
                s->openDrawer(false);
        });
    if (leading) {
        auto *slot = new QWidget(toolbar);
        slot->setFixedWidth(px(style.leadingWidth));
        auto *sl = bare(QBoxLayout::LeftToRight, slot);
        sl->addWidget(leading, 0, Qt::AlignCenter);
        row->addWidget(slot);
    }
    const int spacing = px(style.titleSpacing);
    if (parts.title) {
        auto *titleBox = new QWidget(toolbar);
        // font() already carries the toolbar style here, so the title style is applied on top of
        // it and not on the application font.
        titleBox->setFont(fontForStyle(font(), style.titleStyle));
        if (style.titleStyle.color) {
            QPalette tp = titleBox->palette();
            tp.setColor(QPalette::WindowText, *style.titleStyle.color);
            titleBox->setPalette(tp);
        }
        auto *tl = bare(QBoxLayout::LeftToRight, titleBox);
        tl->addWidget(parts.title, 0, Qt::AlignVCenter | (style.centerTitle ? Qt::AlignHCenter : Qt::AlignLeft));
        // Without a leading widget the title keeps at least 16 from the edge: a spacing of 4
        // becomes 16, while 20 stays 20. With one, the spacing is used as given.
        row->addSpacing(leading ? spacing : std::max(spacing, 16));
        row->addWidget(titleBox, 1);
        row->addSpacing(spacing);
    } else {
        row->addStretch(1);
    }
    std::vector<QWidget *> actions = parts.actions;
    // The end drawer's button is a fallback: any action given by the caller suppresses it.
    if (actions.empty() && style.endDrawerButton)
        actions.push_back(menuButton(toolbar, [this] {
            if (auto *s = scaffoldOf(this))
                s->openDrawer(true);
        }));
    for (QWidget *a : actions)
        row->addWidget(a, 0, Qt::AlignVCenter);
    if (!actions.empty())
        row->addSpacing(4);
    // The effect is installed only below full opacity, as it makes Qt render the toolbar through
    // an offscreen picture. Negative values are clamped to 0.
    if (style.toolbarOpacity < 1) {
        auto *fx = new QGraphicsOpacityEffect(toolbar);
        fx->setOpacity(std::clamp(style.toolbarOpacity, 0.0, 1.0));
        toolbar->setGraphicsEffect(fx);
    }
    col->addWidget(toolbar);
    if (parts.bottom) {
        if (style.bottomOpacity < 1) {
            auto *fx = new QGraphicsOpacityEffect(parts.bottom);
            fx->setOpacity(std::clamp(style.bottomOpacity, 0.0, 1.0));
            parts.bottom->setGraphicsEffect(fx);
        }
        col->addWidget(parts.bottom);
    }
    // Lies behind the toolbar and the bottom part but above the painted background, since Qt
    // paints a parent before its children. It is outside the layout, so resizeEvent() stretches it
    // over the whole bar.
    if (parts.flexibleSpace) {
        m_flexible = parts.flexibleSpace;
        m_flexible->setParent(this);
        m_flexible->lower();
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AppBarView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (m_flexible) {
        m_flexible->setGeometry(rect());
        m_flexible->lower();
    }
}

void AppBarView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_style.background);
    // Elevation is only a switch here: any value above 0 gives the same one pixel line at the
    // bottom, and the alpha of the shadow colour is replaced by 40.
    if (m_style.elevation > 0) {
        QColor s = m_style.shadowColor.value_or(QColor(Qt::black));
        s.setAlpha(40);
        p.fillRect(QRect(0, height() - 1, width(), 1), s);
    }
}

// ---- FoldView ------------------------------------------------------------------------------------------------

FoldToggle::FoldToggle(double iconSize, QWidget *parent) : QAbstractButton(parent), m_size(std::clamp(iconSize, 1.0, 500.0))
{
    // The button starts out folded; FoldView::apply() sets the real state right after creating it.
    setCursor(Qt::PointingHandCursor);
    setUnfolded(false);
}

void FoldToggle::setUnfolded(bool unfolded)
{
    m_unfolded = unfolded;
    // The tooltip names what a click will do, not the present state: "fold" while unfolded,
    // "unfold" while folded.
    setToolTip(unfolded ? QStringLiteral("折叠") : QStringLiteral("展开"));
    update();
}

QSize FoldToggle::sizeHint() const { return QSize(px(m_size), px(m_size)); }

void FoldToggle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintIcon(p, QRectF(rect()), m_unfolded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
              palette().color(QPalette::WindowText));
}

// The flag is shared with the caller, so a fold state held outside outlives this view and can be
// handed to the next one. It must not be null, as apply() and toggle() dereference it. Either
// child may be null.
FoldView::FoldView(QWidget *first, QWidget *second, bool divideLine, std::optional<EdgeInsets> padding, double iconSize,
                   std::optional<TapCallback> onTap, std::shared_ptr<bool> unfolded, QWidget *parent)
    : QWidget(parent), m_unfolded(std::move(unfolded)), m_second(second)
{
    auto *column = new QWidget;
    auto *cl = bare(QBoxLayout::TopToBottom, column);
    cl->addWidget(first ? first : new QWidget);
    if (divideLine) {
        m_line = new LineView({Qt::Horizontal, 0.5, 0.5, 0, 0, QColor(0xC3, 0xC7, 0xCF)});
        // The line is drawn 0.5 thick, but the widget gets a whole pixel of height.
        m_line->setFixedHeight(1);
        cl->addWidget(m_line);
    }
    if (second)
        cl->addWidget(second);
    QWidget *content = column;
    // Padding is wrapped first and the tap area second, so a click on the padding counts as a tap
    // too.
    if (padding) {
        BoxView::Style s;
        s.padding = *padding;
        s.clip = true;
        content = new BoxView(column, s);
    }
    if (onTap)
        content = new TapArea(content, onTap, {});
    auto *l = bare(QBoxLayout::TopToBottom, this);
    l->addWidget(content);
    // The toggle is a sibling of the content, not a child of it, so a click on it folds without
    // also triggering onTap.
    m_toggle = new FoldToggle(iconSize, this);
    connect(m_toggle, &QAbstractButton::clicked, this, [this] { toggle(); });
    apply();
}

void FoldView::toggle()
{
    *m_unfolded = !*m_unfolded;
    apply();
}

// The one place that carries the flag over to the widgets. The divider goes together with the
// second part, and the toggle is raised so that the content cannot cover it.
void FoldView::apply()
{
    if (m_line)
        m_line->setVisible(*m_unfolded);
    if (m_second)
        m_second->setVisible(*m_unfolded);
    m_toggle->setUnfolded(*m_unfolded);
    m_toggle->raise();
}

void FoldView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const QSize s = m_toggle->sizeHint();
    // Pinned to the top right corner: a toggle 24 wide in a view 300 wide starts at x = 276.
    m_toggle->setGeometry(width() - s.width(), 0, s.width(), s.height());
    m_toggle->raise();
}

// ---- IndexBadge -------------------------------------------------------------------------------------------------

IndexBadge::IndexBadge(const QString &text, const TextStyle &style, std::optional<QColor> bg, std::optional<QColor> fg, double w,
                       double h, QWidget *parent)
    : QWidget(parent), m_text(text), m_style(style)
{
    m_bg = bg.value_or(withAlpha(themeColor("secondaryContainer"), 0.7));
    m_fg = fg.value_or(themeColor("onSecondaryContainer"));
    setFixedSize(px(w), px(h));
}

void IndexBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the height gives fully round ends, up to a radius of 20: a badge 24 high gets 12, one
    // 60 high gets 20.
    const double r = std::min(20.0, height() / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(m_bg);
    p.drawRoundedRect(QRectF(rect()), r, r);
    // The text keeps 10 free on the left and right, so a badge 60 wide leaves it 40.
    const QRectF inner = QRectF(rect()).adjusted(10, 0, -10, 0);
    QFont f = fontForStyle(font(), m_style);
    double size = f.pixelSize();
    // One line, shrunk down to 7 to fit, then cut with an ellipsis.
    while (size > 7) {
        f.setPixelSize(int(size));
        QFontMetricsF fm(f);
        if (fm.horizontalAdvance(m_text) <= inner.width() && fm.height() <= height())
            break;
        size -= 1;
    }
    // A text that starts at 14 and fits at 11 is measured at 14, 13, 12 and 11. If nothing above 7
    // fits, 7 is used without measuring and elidedText() does the cutting. A smaller starting size
    // is raised to 7.
    f.setPixelSize(std::max(7, int(size)));
    p.setFont(f);
    // A colour in the text style wins over the badge's foreground colour.
    p.setPen(m_style.color.value_or(m_fg));
    p.drawText(inner, Qt::AlignCenter, QFontMetricsF(f).elidedText(m_text, Qt::ElideRight, inner.width()));
}

// ---- AvatarView ---------------------------------------------------------------------------------------------------

namespace {
// The picture part of an avatar, cropped to rounded corners, with an optional widget laid over it.
// Until the load reports back the pixmap is null and only the border is painted.
class AvatarPicture : public QWidget
{
public:
    AvatarPicture(const QString &address, const AvatarView::Style &s, QWidget *top, QWidget *parent) : QWidget(parent), m_s(s)
    {
        // The size is fixed before the load starts, because the callback reads width() and
        // height() for the error picture.
        setFixedSize(px(s.width), px(s.height));
        // The guarded pointer turns null when the widget is destroyed, so a result that comes in
        // afterwards is dropped.
        QPointer<AvatarPicture> self(this);
        ImageLoader::load(address, this, [self](const QPixmap &pm, bool ok) {
            if (!self)
                return;
            self->m_pixmap = ok ? pm : ImageLoader::errorPicture(self->width(), self->height());
            self->update();
        });
        if (top) {
            auto *l = bare(QBoxLayout::TopToBottom, this);
            l->addWidget(top);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        const QRectF r = QRectF(rect());
        const BorderRadius &br = m_s.radius;
        // One radius serves all four corners, the largest: radii 8, 8, 0 and 0 clip every corner
        // with 8.
        clip.addRoundedRect(r, std::max({br.topLeft, br.topRight, br.bottomLeft, br.bottomRight}),
                            std::max({br.topLeft, br.topRight, br.bottomLeft, br.bottomRight}));
        p.setClipPath(clip);
        if (!m_pixmap.isNull())
            paintFitted(p, r, m_pixmap, BoxFit::Cover, Alignment{});
        p.setClipping(false);
        if (m_s.border && m_s.borderWidth > 0) {
            // A pen paints half its width on each side of the path, so the outline moves inwards
            // by that half to stay inside the widget. A border of 2 insets by 1 and turns a radius
            // of 8 into 7.
            const double in = m_s.borderWidth / 2;
            p.setPen(QPen(m_s.borderColor, m_s.borderWidth));
            p.setBrush(Qt::NoBrush);
            const double rad = std::max(0.0, br.topLeft - in);
            p.drawRoundedRect(r.adjusted(in, in, -in, -in), rad, rad);
        }
    }

private:
    AvatarView::Style m_s;
    QPixmap m_pixmap;
};

// Opens a window that does not block the caller: show() returns at once, and the dialog deletes
// itself when closed. It belongs to the window of the given widget, not to the widget itself.
void openPreview(const QString &address, QWidget *parent)
{
    auto *dlg = new QDialog(parent ? parent->window() : nullptr);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle(QStringLiteral("预览图片"));
    auto *l = bare(QBoxLayout::TopToBottom, dlg);
    ImageView::Style s;
    s.fit = BoxFit::Contain;
    l->addWidget(new ImageView(address, s, dlg));
    dlg->resize(640, 480);
    dlg->show();
}
} // namespace

AvatarView::AvatarView(const QString &address, const Style &style, QWidget *topWidget, std::optional<TapCallback> onTap, QWidget *parent)
    : QWidget(parent), m_address(address), m_style(style), m_onTap(std::move(onTap))
{
    auto *l = bare(QBoxLayout::TopToBottom, this);
    std::vector<QWidget *> parts{new AvatarPicture(address, style, topWidget, this)};
    if (!style.caption.isEmpty()) {
        TextView::Style ts;
        ts.text.fontSize = 12;
        ts.text.color = QColor(0, 0, 0, 138);
        ts.align = TextAlign::Center;
        parts.push_back(new TextView(style.caption, ts));
    }
    FlexView::Style fs;
    fs.main = style.alignment;
    fs.size = MainAxisSize::Min;
    l->addWidget(new FlexView(parts, fs));
    // The same conditions as in tap(), so the hand cursor shows only where a click does something.
    if (m_onTap || (style.preview && !address.isEmpty()))
        setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// A given action replaces the preview: with onTap set, the picture never opens, whatever the style
// says.
void AvatarView::tap()
{
    if (m_onTap) {
        (*m_onTap)();
        return;
    }
    if (m_style.preview && !m_address.isEmpty()) {
        m_previewOpened = true;
        openPreview(m_address, this);
    }
}

void AvatarView::mouseReleaseEvent(QMouseEvent *e)
{
    // The release must still be inside, so pressing and dragging off the avatar cancels the tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        tap();
}

// ---- LabelValueRowView -----------------------------------------------------------------------------------------

LabelValueRowView::LabelValueRowView(const QString &label, const QString &value, const Style &style, QWidget *parent) : QWidget(parent)
{
    auto *l = bare(QBoxLayout::LeftToRight, this);
    // With both texts empty the row stays an empty box and does not claim the full width as the
    // other cases do.
    if (label.isEmpty() && value.isEmpty()) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        return;
    }
    // Base for both texts; the label and value styles are merged into it. The result is
    // dereferenced unchecked, so the name must stay a known style.
    TextStyle body = *namedTextStyle(QStringLiteral("bodyMedium"));
    if (!label.isEmpty()) {
        TextView::Style ls;
        ls.text = body.merged(style.lstyle);
        ls.softWrap = false;
        // The separator is glued to the label, so it appears even without a value: label "Size"
        // with ":" shows "Size:".
        l->addWidget(new TextView(label + style.dchar, ls), 0, Qt::AlignVCenter);
    }
    if (!value.isEmpty()) {
        // The gap is added only between two texts; a value alone starts at the left edge.
        if (!label.isEmpty())
            l->addSpacing(px(style.dwidth));
        TextView::Style vs;
        vs.text = body.merged(style.vstyle);
        vs.softWrap = false;
        vs.maxLines = 1;
        vs.overflow = style.voverflow;
        // An expanded value is cut with an ellipsis by default. An overflow set in either style
        // takes precedence, and a scrollable value is left whole because the user can scroll to
        // the rest.
        if (style.vexpanded && !style.voverflow && !style.vstyle.overflow && !style.vscrollable)
            vs.overflow = TextOverflow::Ellipsis;
        QWidget *v = new TextView(value, vs);
        if (style.vscrollable) {
            v = new ScrollView(v, Qt::Horizontal, std::nullopt, true, false);
            static_cast<QScrollArea *>(v)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        if (style.vexpanded) {
            // Ignored makes the layout disregard the text's natural width, so a long value takes
            // the space that is left and does not widen the row.
            v->setSizePolicy(QSizePolicy::Ignored, v->sizePolicy().verticalPolicy());
            l->addWidget(v, 1, Qt::AlignVCenter);
        } else {
            l->addWidget(v, 0, Qt::AlignVCenter);
            // The stretch takes up the rest of the row, so the value keeps its own width right
            // after the label.
            l->addStretch(1);
        }
    } else {
        l->addStretch(1);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

} // namespace viewtree
