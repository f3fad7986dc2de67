#include "app/ui_services.h"

#include "widgets/bill/goods_detail_views.h"
#include "widgets/bill/goods_entry_panel.h"
#include "widgets/chart/common_flchart.h"
#include "widgets/controls/control_support.h"
#include "widgets/controls/pick_sheet.h"
#include "widgets/filter/my_select_date_range_field.h"
#include "widgets/image_widgets.h"
#include "widgets/messages/widget_progress_dialog.h"
#include "widgets/views/small_views.h"
#include "widgets/viewtree/parse_widget.h"

void installUiServices(QWidget *window)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The sheets asked with no widget of their own stand over it while the program is not active.
    ctl::setRootWindow(window);
    WidgetPickSheets::install();
    ImageWidgets::install(window);
    GoodsEntryPanelView::install();
    WidgetProgressDialog::install(window);
    MySelectDateRangeField::registerFormFieldType();
    // A static library drops object files nothing refers to, so the chart kind is registered
    // here rather than only by its own file.
    registerCommonFlChart();
    GoodsSizeTables::registerGoodsFlodColorSizeDatasWidget();
    DisplayView::setParser([](const Row &data, const viewtree::ActionMap &action) {
        return viewtree::parseWidget(data, action);
    });
}
