#include "widgets/list/simple_list_page.h"

#include "mixins/simple_list_page_state_mixin.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/viewtree/parse_widget.h"

SimpleListPage::SimpleListPage(SimpleListPageStateMixin *state, QWidget *parent) : ListPage(state, parent) {}

SimpleListPageStateMixin *SimpleListPage::simpleState() const
{
    return static_cast<SimpleListPageStateMixin *>(state());
}

QWidget *SimpleListPage::itemBuilder(int index)
{
    const SimpleListPageStateMixin *s = simpleState();
    // Without a card template the page shows the framework's own title and subtitle.
    if (rowText(s->uiDatas(), "itemWidget").isEmpty())
        return ListPage::itemBuilder(index);
    auto *host = new viewtree::ViewTreeHost();
    host->setObjectName(QStringLiteral("simpleListCard"));
    host->setActions(widgetAction());
    const Row &row = s->datas()[static_cast<size_t>(index)];
    host->setTree(rowValue(row, "_itemWidget_"));
    return host;
}

QWidget *SimpleListPage::extraFooterWidget()
{
    const Row &tree = simpleState()->extraFooterWidgetUiMap();
    if (tree.is_null())
        return ListPage::extraFooterWidget();
    auto *host = new viewtree::ViewTreeHost();
    host->setObjectName(QStringLiteral("simpleListFooter"));
    host->setActions(widgetAction());
    host->setTree(tree);
    return host;
}

QString SimpleListPage::footerSignature() const
{
    return toQ(simpleState()->extraFooterWidgetUiMap().dump());
}
