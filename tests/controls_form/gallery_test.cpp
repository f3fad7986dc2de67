// The controls side by side at the three window widths in the light and the dark theme, saved
// as PNG files under test-output for a person to look at.
#include "common/widget_test.h"
#include "utils/form/input_formatters.h"
#include "utils/text/validator_util.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/common_input_bar.h"
#include "widgets/controls/control_support.h"
#include "widgets/controls/field_text_field.h"
#include "widgets/controls/pick_sheet.h"
#include "widgets/controls/popup_menu_button_ex.h"
#include "widgets/controls/slidable_action.h"
#include "widgets/form/form_util.h"

#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>

namespace {

using uitest::gallery::column;
using uitest::gallery::row;
using uitest::gallery::section;

// Builds one page of sample controls and renders it for every pairing of three window widths with
// the light and dark themes. The build step fills a shared record with the page and the few
// widgets the test needs afterwards, along with the controllers behind the text fields. The theme
// has to be set before the build, since some colours are read while widgets are created. The test
// then grabs the page to a PNG, loads that file back and checks its width, background and one
// validation message. At one width it also opens the menu and the pick sheet for pictures of their
// own.
struct Gallery {
    QWidget *page = nullptr;
    PopupMenuButtonEx *menuButton = nullptr;
    FormView *form = nullptr;
    SlidableRow *slidable = nullptr;
    // Holds each controller through a pointer, so the addresses given to the fields stay valid
    // when the vector grows. The controllers live as long as the record, which is why the test
    // deletes the page while the record is still in scope.
    std::vector<std::unique_ptr<TextEditingController>> controllers;

    // Hands out a borrowed pointer; ownership stays in the vector, so callers must not delete it.
    TextEditingController *ctl(const QString &text = {})
    {
        controllers.push_back(std::make_unique<TextEditingController>(text));
        return controllers.back().get();
    }
};

void buildGallery(Gallery &g, int width)
{
    // g.page is still null at this point and is filled in by this call. The grid returned here
    // stays empty until the sections are placed at the end.
    QGridLayout *grid = uitest::gallery::page(g.page, 12);

    // Search bars.
    CommonInputBarOptions goods;
    // With search modes the bar shows a mode label and a drop-down; the plain bar below has none
    // and relies on its hint text.
    goods.itemTypes = MenuItemType::goodsSearchTypes();
    goods.controller = g.ctl(QStringLiteral("A12"));
    goods.rightWidgets = {WidgetUtil::iconMiniTextButton(QStringLiteral("scan"), {}, QStringLiteral("扫一扫")),
                          WidgetUtil::iconMiniTextButton(QStringLiteral("filter_list"), {}, QStringLiteral("筛选"))};
    CommonInputBarOptions plain;
    plain.hintText = QStringLiteral("客户编码、名称");
    CommonInputOptions search;
    search.label = QStringLiteral("请输入关键字");
    search.clearable = true;
    search.controller = g.ctl(QStringLiteral("衬衫"));
    auto *searchIcon = new QLabel;
    // The colour is read and painted into the pixmap right here, so a theme switched on after the
    // build would leave this icon in the old colour.
    searchIcon->setPixmap(ctl::iconPixmap(QStringLiteral("search"), ctl::withOpacity(ctl::onSurfaceColor(), 0.6), 18));
    searchIcon->setAlignment(Qt::AlignCenter);
    search.prefix = searchIcon;
    CommonInputOptions barcode;
    barcode.label = QStringLiteral("输入条形码");
    barcode.clearAfterSubmit = true;
    PopupMenuButtonExOptions menuFace;
    menuFace.icon = QStringLiteral("menu");
    // The item list is empty because only the face of the button matters in the picture.
    barcode.prefix = new PopupMenuButtonEx({}, menuFace);
    auto *bars = column({new CommonInputBar(goods), new CommonInputBar(plain), new SearchInput(search),
                         new CommonInput(barcode),
                         WidgetUtil::commonSearchAppBar(nullptr, [] {}, nullptr)});

    // Form.
    g.form = new FormView;
    FormFieldModel code;
    code.controller = g.ctl(QStringLiteral("KH0001"));
    code.labelText = QStringLiteral("编码");
    code.required = true;
    code.suffixWidget = FormSuffix{QStringLiteral("scan"), [] {}, {}, {}};
    FormFieldModel name;
    // Left empty on purpose: a length of 0 is below the minimum of 1, so this is the field whose
    // message the test reads back.
    name.controller = g.ctl();
    name.labelText = QStringLiteral("名称");
    name.required = true;
    // The maximum comes before the minimum in this call: 30 is the upper bound and 1 the lower.
    // The last argument is the name that opens the message.
    name.validatorFunc = [](const QString &t) { return ValidatorUtil::lengthBetween(t, 30, QString(), 1, QStringLiteral("名称")); };
    FormFieldModel salesman;
    salesman.controller = g.ctl(QStringLiteral("张三"));
    salesman.labelText = QStringLiteral("业务员");
    salesman.readOnly = true;
    salesman.suffixWidget = FormSuffix{QStringLiteral("clear"), [] {}, {}, {}};
    FormFieldModel credit;
    credit.controller = g.ctl(QStringLiteral("5000.00"));
    credit.labelText = QStringLiteral("信用额度");
    credit.helperText = QStringLiteral("超出额度时出库单需要审批");
    credit.inputFormatters = {numberInputFormatter(NumberInputRule{})};
    FormFieldModel remark;
    remark.controller = g.ctl(QStringLiteral("老客户，月结"));
    remark.labelText = QStringLiteral("备注");
    remark.maxLines = 3;
    remark.minLines = 2;
    FormFieldModel ui;
    ui.fieldType = QStringLiteral("DropdownButtonFormField");
    ui.labelText = QStringLiteral("默认界面");
    ui.items = Row::parse(R"([{"id": "report", "name": "报表界面"}, {"id": "custom", "name": "自定义界面"}])");
    // Refers to an entry by its id, here the first one, and not by the name shown.
    ui.value = Row("report");
    FormFieldModel dates;
    dates.fieldType = QStringLiteral("MySelectDateRangeField");
    dates.labelText = QStringLiteral("日期");
    FormFieldModel gap;
    gap.fieldType = QStringLiteral("SizedBox");
    gap.height = 12;
    FormFieldModel unbind;
    unbind.fieldType = QStringLiteral("ElevatedButton");
    unbind.labelText = QStringLiteral("解除绑定");
    // The order matters to the test: it finds the name field as textFields()[1], so a text field
    // inserted before it would shift that index.
    g.form->setFields({code, name, salesman, credit, remark, ui, dates, gap, unbind});
    // Runs before the page is grabbed, so that the error state is part of the picture.
    g.form->validate();

    // Field rows and the stepper.
    FieldTextFieldOptions customer;
    customer.label = QStringLiteral("客户");
    // All four rows share this minimum, so the two-character labels take the same width as the
    // three-character one as long as that one fits in 56.
    customer.minLabelWidth = 56;
    customer.readOnly = true;
    // Read-only and editable together, with a tap action, stand for a value that is picked and not
    // typed. The maker row further down is read-only without either, so the two looks can be
    // compared.
    customer.editable = true;
    customer.onTap = [] {};
    customer.expanded = true;
    FieldTextFieldOptions date;
    date.label = QStringLiteral("日期");
    date.minLabelWidth = 56;
    date.expanded = true;
    FieldTextFieldOptions maker;
    maker.label = QStringLiteral("制单人");
    maker.minLabelWidth = 56;
    maker.readOnly = true;
    maker.expanded = true;
    FieldTextFieldOptions price;
    price.label = QStringLiteral("单价");
    price.minLabelWidth = 56;
    price.fieldTextAlign = Qt::AlignRight;
    auto *fields = column({WidgetUtil::fieldTextField(g.ctl(QStringLiteral("杭州某某服饰有限公司")), customer),
                           WidgetUtil::fieldTextField(g.ctl(QStringLiteral("2024-05-01")), date),
                           WidgetUtil::fieldTextField(g.ctl(QStringLiteral("管理员")), maker),
                           WidgetUtil::fieldTextField(g.ctl(QStringLiteral("129.00")), price)});

    // Buttons and tags.
    WidgetUtil::IconTextButtonOptions print;
    print.iconData = QStringLiteral("print");
    print.onTap = [] {};
    WidgetUtil::IconTextButtonOptions preview;
    preview.iconData = QStringLiteral("receipt_long");
    TagOptions outlined;
    outlined.filled = false;
    outlined.color = QColor(0xE5, 0x39, 0x35);
    outlined.textColor = QColor(0xE5, 0x39, 0x35);
    TagOptions green;
    green.color = QColor(0x43, 0xA0, 0x47);
    PopupMenuButtonExOptions more;
    more.icon = QStringLiteral("more_vert");
    // Kept in the record because the test opens this menu later. The last entry has no icon, which
    // shows how its text lines up with the entries that have one.
    g.menuButton = new PopupMenuButtonEx({{QStringLiteral("print"), QStringLiteral("打印"), {}},
                                          {QStringLiteral("content_copy"), QStringLiteral("复制单据"), {}},
                                          {QString(), QStringLiteral("使用说明"), {}}},
                                         more);
    auto *titleRow = row({new QLabel(QStringLiteral("张三")), WidgetUtil::tagWidget(QStringLiteral("管理员")),
                          WidgetUtil::tagWidget(QStringLiteral("未绑定邮箱"), outlined),
                          WidgetUtil::tagWidget(QStringLiteral("当前使用"), green), WidgetUtil::stoppedWidget()},
                         0);
    auto *buttonRow = row({WidgetUtil::iconTextButton(QStringLiteral("打印小票"), print),
                           WidgetUtil::iconTextButton(QStringLiteral("预览小票"), preview),
                           WidgetUtil::iconMiniTextButton(QStringLiteral("scan"), [] {}, QStringLiteral("扫一扫"), std::nullopt, 7),
                           WidgetUtil::iconMiniTextButton(QStringLiteral("add"), [] {}, QStringLiteral("新增货品"), std::nullopt, 7),
                           g.menuButton});
    auto *titleValues = row({WidgetUtil::defaultHTitleValueButton(QStringLiteral("欠款："), QStringLiteral("1,280.00")),
                             WidgetUtil::defaultHTitleValueButton(QStringLiteral("数量："), QStringLiteral("36"))},
                            16);
    // Two groups of unequal size, three values and one, to show how a short group is laid out.
    auto *swiper = WidgetUtil::defaultSwiperRowButtons(
        {{{QStringLiteral("今日销售"), QStringLiteral("12,860.00"), [] {}},
          {QStringLiteral("今日退货"), QStringLiteral("0"), [] {}},
          {QStringLiteral("应收欠款"), QStringLiteral("3,210.50"), [] {}}},
         {{QStringLiteral("本月销售"), QStringLiteral("236,400.00"), [] {}}}});
    auto *buttons = column({titleRow, buttonRow, titleValues, swiper});

    // A list row with its actions shown, and the list's bottom bar.
    auto *rowContent = new QWidget;
    rowContent->setMinimumHeight(56);
    auto *rc = new QVBoxLayout(rowContent);
    rc->setContentsMargins(12, 6, 12, 6);
    rc->addWidget(new QLabel(QStringLiteral("KH0001 杭州某某服饰有限公司")));
    auto *sub = new QLabel(QStringLiteral("电话 0571-8888 8888   欠款 1,280.00"));
    // A disabled label is drawn in the palette's disabled text colour, which mutes this second
    // line without a colour of its own.
    sub->setEnabled(false);
    rc->addWidget(sub);
    SlidableActionDesc audit;
    audit.type = QStringLiteral("audit");
    // The actions come from both routes, the helper function and a description passed to the
    // widget directly, so that they can be compared in one row.
    g.slidable = new SlidableRow(rowContent,
                                 {WidgetUtil::commonSlidableAction(QStringLiteral("tel"), {}, {}, std::nullopt, {}, QStringLiteral("057188888888")),
                                  new MySlidableAction(audit), WidgetUtil::commonSlidableAction(QStringLiteral("detail"))});
    // Opened from code, since a still picture has no swipe to reveal the actions.
    g.slidable->setActionsShown(true);
    auto *footer = WidgetUtil::listBottomBar(new QLabel(QStringLiteral("共 36 条记录    数量: 120    金额: 15,860.00")));
    auto *rows = column({g.slidable, footer}, 0);

    // The width goes in with the sections, so the arrangement can differ between a narrow and a
    // wide page.
    uitest::gallery::arrange(grid,
                             {section(QStringLiteral("搜索栏与输入框"), bars), section(QStringLiteral("表单"), g.form),
                              section(QStringLiteral("字段行与数量"), fields), section(QStringLiteral("按钮与标签"), buttons),
                              section(QStringLiteral("列表行操作"), rows)},
                             width);
}

// The parameter is the window width and whether the theme is dark.
class GalleryTest : public WidgetTest, public ::testing::WithParamInterface<std::tuple<int, bool>>
{
};

TEST_P(GalleryTest, ControlsAtEachWidthAndTheme)
{
    const auto [width, dark] = GetParam();
    // A named local lives to the end of the test; an unnamed temporary would be destroyed at the
    // end of this statement, before anything is built.
    uitest::gallery::ThemeScope theme(dark);
    // Stops here if the switch had no effect, because the pictures would then carry the wrong
    // theme in their names.
    ASSERT_EQ(ThemeUtil::isDarkMode(), dark);

    Gallery g;
    buildGallery(g, width);
    const QString tag = uitest::gallery::tag(width, dark);
    // The picture is loaded back from the returned path, so the checks below cover the file as
    // written. An unreadable file gives a null image.
    const QString path = uitest::gallery::grabAtWidth(g.page, width, QStringLiteral("controls_gallery_") + tag);
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // Pixels are compared with the width times the image's own ratio: at a ratio of 1 the 600 wide
    // page must give 600 pixels.
    EXPECT_EQ(shot.width(), width * shot.devicePixelRatio());
    // The page takes the theme's background.
    EXPECT_EQ(QColor(shot.pixel(2, 2)), ctl::backgroundColor());
    // The name field shows its message from the validation.
    EXPECT_EQ(g.form->textFields()[1]->errorText(), QStringLiteral("名称长度不能小于1且不能大于30"));

    // Passes for two of the six runs, one per theme; the tag keeps their files apart.
    if (width == 900) {
        // The anchored menu and the pick sheet are windows of their own.
        PopupMenuEx *menu = g.menuButton->showMenu();
        // Lets pending layout and paint events run, so that the menu is complete when it is
        // grabbed.
        QApplication::processEvents();
        testsupport::saveScreenshot(menu, QStringLiteral("controls_popup_menu_") + tag);
        menu->close();
        Row items = Row::parse(R"([{"id": 1, "name": "复制行数据"}, {"id": 2, "name": "复制单元格"}, {"id": 3, "name": "打印标签"}])");
        // The sheet opens with id 2, the second entry, as its current value. The task is kept in a
        // variable because it can only finish once the sheet has been closed.
        auto task = WidgetUtil::showDialogSheet(ListTileItem::fromRows(items, [](const ListTileItem &) {}), Row(2));
        QApplication::processEvents();
        PickSheetDialog *sheet = PickSheetDialog::current();
        ASSERT_NE(sheet, nullptr);
        testsupport::saveScreenshot(sheet->window(), QStringLiteral("controls_pick_sheet_") + tag);
        // Dismissed before the task is run to its end; the other way round, the wait would be for
        // a sheet that nobody closes.
        sheet->dismiss();
        testsupport::runTask(std::move(task));
    }
    // Deletes the child widgets with the page, while the controllers they use still exist in g.
    delete g.page;
}

// Three widths times two themes make six runs.
INSTANTIATE_TEST_SUITE_P(Widths, GalleryTest,
                         ::testing::Combine(::testing::Values(600, 900, 1300), ::testing::Bool()),
                         [](const auto &info) {
                             // Gives names such as 600_light and 1300_dark. GoogleTest accepts
                             // only letters, digits and underscores here, and the names must
                             // differ.
                             return std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_dark" : "_light");
                         });

} // namespace
