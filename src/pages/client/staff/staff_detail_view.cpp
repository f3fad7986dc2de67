// The staff record's own controls: the two switch tiles and the allowed-interface list, whose menu
// stays open while interfaces are ticked.
#include "pages/client/staff/staff_detail_page.h"

#include "pages/routes/route_table.h"
#include "utils/messages/dialog_util.h"
#include "widgets/controls/control_support.h"
#include "widgets/detail/detail_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// A menu whose rows toggle without closing it.
class KeepOpenMenu : public QMenu
{
public:
    using QMenu::QMenu;

protected:
    // Triggers an enabled row under the pointer and returns without the base handler, since that
    // one would close the menu. A release over empty space or a disabled row still goes to QMenu.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QAction *a = actionAt(event->position().toPoint());
        if (a && a->isEnabled()) {
            a->trigger();
            return;
        }
        QMenu::mouseReleaseEvent(event);
    }
    // Return and Enter follow the mouse rule: the active, enabled row is triggered and the menu
    // stays open. Other keys, such as the arrows and Escape, keep their QMenu meaning, so the menu
    // can still be closed from the keyboard.
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && activeAction() &&
            activeAction()->isEnabled()) {
            activeAction()->trigger();
            return;
        }
        QMenu::keyPressEvent(event);
    }
};

QWidget *switchTile(StaffDetailPageState *s, const QString &key, const QString &title)
{
    auto *tile = new QWidget();
    // The key is part of the object name, so the id selector in the style sheet below matches this
    // tile alone and its border is not inherited by the label or the switch.
    tile->setObjectName(QStringLiteral("staffSwitch_") + key);
    tile->setStyleSheet(QStringLiteral("#staffSwitch_%1 { border-bottom: 1px solid %2; }").arg(key, ctl::css(ctl::borderColor())));
    // A bare QWidget needs this attribute to paint the bottom border its style sheet asks for.
    tile->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 6, 0, 6);
    row->addWidget(new QLabel(title, tile), 1);
    auto *sw = new SwitchButton(tile);
    sw->setObjectName(QStringLiteral("staffSwitch"));
    sw->setControlled(true);
    sw->setCheckable(true);
    sw->setChecked(s->switchValue(key));
    sw->setEnabled(s->editable);
    // The tile may outlive the state, so the click handler goes through a QPointer and does
    // nothing once the state is deleted. With the tile as context object, the connection also ends
    // with the tile.
    QPointer<StaffDetailPageState> self(s);
    QObject::connect(sw, &SwitchButton::toggleRequested, tile, [self, key](bool wanted) {
        if (self)
            self->setSwitch(key, wanted);
    });
    row->addWidget(sw);
    return tile;
}

QWidget *allowedUiFace(StaffDetailPageState *s)
{
    auto *face = new QPushButton();
    face->setObjectName(QStringLiteral("staffAllowedUi"));
    face->setFlat(true);
    face->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    face->setMinimumHeight(40);
    const QString names = s->allowedUiNames();
    const QColor placeholder = s->editable ? ctl::withOpacity(ctl::onSurfaceColor(), 0.5) : ctl::disabledColor();
    face->setText((names.isEmpty() ? QStringLiteral("选择允许使用的界面") : names) + QStringLiteral("  ▾"));
    face->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 10px 0; border: none; border-bottom: 1px solid %1; color: %2; }")
                            .arg(ctl::css(ctl::borderColor()), ctl::css(names.isEmpty() ? placeholder : ctl::onSurfaceColor())));
    QPointer<StaffDetailPageState> self(s);
    QObject::connect(face, &QPushButton::clicked, face, [self, face] {
        if (!self)
            return;
        // A read-only record gets no menu: the click shows the joined names in a dialog, and the
        // list cannot be changed from here.
        if (!self->editable) {
            RecordPageState::start(DialogUtil::showTextDialog(self->allowedUiNames()));
            return;
        }
        // Owned by the window rather than by the face, so a rebuild that replaces the face while
        // interfaces are being ticked does not delete the open menu.
        auto *menu = new KeepOpenMenu(face->window());
        menu->setObjectName(QStringLiteral("staffAllowedUiMenu"));
        // popup() returns at once, so the menu has to live on the heap and delete itself when it
        // closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const Row &item : self->allMobileUiItems()) {
            const QString id = rowText(item, "id");
            QAction *a = menu->addAction(rowText(item, "name"));
            a->setCheckable(true);
            a->setChecked(self->allowedUi().contains(id));
            QObject::connect(a, &QAction::triggered, menu, [self, id, a] {
                if (!self)
                    return;
                self->toggleAllowedUi(id);
                // Triggering has already flipped the tick. It is set again from the state's list,
                // so a toggle that the state does not carry out leaves no false tick. setChecked
                // does not emit triggered, hence no loop.
                a->setChecked(self->allowedUi().contains(id));
            });
        }
        menu->popup(face->mapToGlobal(QPoint(0, face->height())));
    });
    return face;
}

class StaffDetailPage : public DetailPage
{
public:
    StaffDetailPage() : DetailPage(new StaffDetailPageState) {}

protected:
    // The map keys are the record's field names, and the widgets are made anew on each call from
    // the state's present values. The cast holds because the constructor creates exactly this
    // state type.
    WidgetsByType extraWidgets() override
    {
        auto *s = static_cast<StaffDetailPageState *>(state());
        WidgetsByType map;
        map.insert(QStringLiteral("isadmin"), switchTile(s, QStringLiteral("isadmin"), QStringLiteral("系统管理员")));
        map.insert(QStringLiteral("bill_goods_manual_load"),
                   switchTile(s, QStringLiteral("bill_goods_manual_load"), QStringLiteral("单据选择货品时手动触发查询")));
        map.insert(QStringLiteral("mobile_ui_list"), allowedUiFace(s));
        return map;
    }
};

} // namespace

void registerStaffDetailPage()
{
    routes::registerPage(QStringLiteral("/client_staff_detail"), [] { return static_cast<Page *>(new StaffDetailPage); });
}
