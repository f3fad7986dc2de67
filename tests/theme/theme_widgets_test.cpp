// The theme on screen: the applied look in light and dark, the swatches, the change-theme dialog
// and the colour picker, driven with the mouse and keyboard.
#include "common/recording_ui.h"
#include "common/test_support.h"
#include "theme_test_support.h"

#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using testsupport::runTask;

// Keeps the application's look as it was before the test.
class AppLookGuard
{
public:
    AppLookGuard() : m_palette(QApplication::palette()), m_sheet(qApp->styleSheet()) {}
    ~AppLookGuard()
    {
        qApp->setStyleSheet(m_sheet);
        QApplication::setPalette(m_palette);
    }

private:
    QPalette m_palette;
    QString m_sheet;
};

template<typename T>
T *findDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<T *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

QColor pixel(QWidget *w, int x, int y) { return w->grab().toImage().pixelColor(x, y); }

class ThemeWidgetsTest : public ThemeStateTest
{
protected:
    void SetUp() override
    {
        ThemeStateTest::SetUp();
        window.resize(1000, 700);
        window.show();
    }
    QWidget window;
    AppLookGuard look;
    RecordingUi ui;
};

// A small form with the usual controls, to see the theme on them.
QWidget *sampleForm(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    auto *name = new QLineEdit(QStringLiteral("春季新款外套"), page);
    auto *code = new QLineEdit(page);
    code->setPlaceholderText(QStringLiteral("请输入货号"));
    auto *kind = new QComboBox(page);
    kind->addItems({QStringLiteral("批发"), QStringLiteral("零售")});
    auto *disabled = new QLineEdit(QStringLiteral("只读"), page);
    disabled->setEnabled(false);
    form->addRow(QStringLiteral("名称"), name);
    form->addRow(QStringLiteral("货号"), code);
    form->addRow(QStringLiteral("类型"), kind);
    form->addRow(QStringLiteral("备注"), disabled);
    column->addLayout(form);
    column->addWidget(new QCheckBox(QStringLiteral("启用"), page));
    auto *table = new QTableWidget(3, 3, page);
    table->setHorizontalHeaderLabels({QStringLiteral("货号"), QStringLiteral("颜色"), QStringLiteral("数量")});
    table->setAlternatingRowColors(true);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            table->setItem(r, c, new QTableWidgetItem(QStringLiteral("A%1-%2").arg(r).arg(c)));
    table->selectRow(1);
    column->addWidget(table);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(new QPushButton(QStringLiteral("取消"), page));
    auto *save = new QPushButton(QStringLiteral("保存"), page);
    save->setDefault(true);
    buttons->addWidget(save);
    column->addLayout(buttons);
    page->resize(420, 420);
    return page;
}

TEST_F(ThemeWidgetsTest, AppliedThemesColourEveryWidget)
{
    for (const char *mode : {"light", "dark"}) {
        SCOPED_TRACE(mode);
        storeTheme(mode, "blue");
        const ThemeData &theme = ThemeUtil::currentThemeData();
        ThemeWidgets::applyTheme(theme);
        const QPalette p = QApplication::palette();
        EXPECT_EQ(p.color(QPalette::Window), theme.colorScheme.background);
        EXPECT_EQ(p.color(QPalette::Text), theme.colorScheme.onSurface);
        EXPECT_EQ(p.color(QPalette::Highlight), theme.colorScheme.primary);
        EXPECT_EQ(p.color(QPalette::HighlightedText), theme.colorScheme.onPrimary);
        EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("border-top-left-radius: 4px")));

        std::unique_ptr<QWidget> page(sampleForm(nullptr));
        page->show();
        QTest::qWait(20);
        const QString shot = testsupport::saveScreenshot(page.get(), QStringLiteral("theme_form_") + QLatin1String(mode));
        // The page background is the theme's, in each brightness.
        const QColor bg = pixel(page.get(), 2, 2);
        EXPECT_EQ(bg.rgb(), theme.colorScheme.background.rgb()) << shot.toStdString();
        EXPECT_EQ(bg.lightness() < 128, std::string(mode) == "dark");
    }
}

TEST_F(ThemeWidgetsTest, SwatchesShowTheirSchemeAndTheStoredOneIsSelected)
{
    // First start: nothing stored, so no swatch is selected.
    QStringList tapped;
    auto list = ThemeWidgets::colorSchemeWidgetList([&](const QString &n) { tapped << n; }, &window);
    ASSERT_EQ(list.size(), 24);
    for (auto *s : list) {
        EXPECT_FALSE(s->isSelected()) << s->name().toStdString();
        EXPECT_EQ(s->size(), QSize(50, 50));
    }
    EXPECT_EQ(list.at(3)->name(), QStringLiteral("red1"));
    QTest::mouseClick(list.at(3), Qt::LeftButton);
    EXPECT_EQ(tapped, QStringList({QStringLiteral("red1")}));
    qDeleteAll(list);

    storeTheme("light", "teal");
    list = ThemeWidgets::colorSchemeWidgetList({}, &window);
    int selected = 0;
    for (auto *s : list)
        selected += s->isSelected() ? 1 : 0;
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(list.at(ThemeUtil::seedNames().indexOf(QStringLiteral("teal")))->isSelected());
    qDeleteAll(list);

    // The blocks: primary, secondary / primaryContainer, tertiary; a selected swatch has a frame.
    std::unique_ptr<ColorSchemeSwatch> plain(ThemeWidgets::colorSchemeWidget(QStringLiteral("orange"), 80, 60, false));
    const auto &s = plain->scheme();
    EXPECT_EQ(pixel(plain.get(), 5, 5).rgb(), s.primary.rgb());
    EXPECT_EQ(pixel(plain.get(), 75, 5).rgb(), s.secondary.rgb());
    EXPECT_EQ(pixel(plain.get(), 5, 55).rgb(), s.primaryContainer.rgb());
    EXPECT_EQ(pixel(plain.get(), 75, 55).rgb(), s.tertiary.rgb());
    std::unique_ptr<ColorSchemeSwatch> framed(ThemeWidgets::colorSchemeWidget(QStringLiteral("orange"), 80, 60, true));
    EXPECT_EQ(pixel(framed.get(), 2, 30).rgb(), s.primary.rgb());  // the frame
    EXPECT_EQ(pixel(framed.get(), 77, 30).rgb(), s.primary.rgb());
    EXPECT_EQ(pixel(framed.get(), 70, 10).rgb(), s.secondary.rgb()); // a block inside the frame
    EXPECT_EQ(framed->width(), 80);
    // A name outside the table shows the 0xFF00296B scheme.
    std::unique_ptr<ColorSchemeSwatch> other(ThemeWidgets::colorSchemeWidget(QStringLiteral("default"), 40, 40, false));
    EXPECT_EQ(other->scheme().primary, material::ColorScheme::fromSeed(0xFF00296B, false).primary);
}

TEST_F(ThemeWidgetsTest, DialogSizeFollowsTheWindow)
{
    EXPECT_EQ(ThemeWidgets::dialogSize(&window, QSize(600, 400)), QSize(600, 400));
    QWidget small;
    small.resize(500, 300);
    EXPECT_EQ(ThemeWidgets::dialogSize(&small, QSize(600, 400)), QSize(450, 270));
    small.resize(700, 300);
    EXPECT_EQ(ThemeWidgets::dialogSize(&small, QSize(600, 400)), QSize(600, 270));
}

TEST_F(ThemeWidgetsTest, TappingTheSelectedModeClosesAndChangesNothing)
{
    auto task = ThemeWidgets::showChangeThemeDialog(&window);
    auto *dialog = findDialog<ChangeThemeDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), QSize(600, 400));
    EXPECT_TRUE(dialog->lightButton()->isChecked());
    EXPECT_FALSE(dialog->darkButton()->isChecked());
    for (auto *s : dialog->swatches())
        EXPECT_FALSE(s->isSelected());
    QTest::qWait(20);
    testsupport::saveScreenshot(dialog, QStringLiteral("theme_dialog_light"));
    QTest::mouseClick(dialog->lightButton(), Qt::LeftButton);
    runTask(std::move(task));
    EXPECT_EQ(findDialog<ChangeThemeDialog>(), nullptr);
    EXPECT_FALSE(LocalStore::instance().contains(QStringLiteral("themeMode")));
    EXPECT_FALSE(LocalStore::instance().contains(QStringLiteral("themeColorScheme")));
    EXPECT_TRUE(ui.overlay.calls().empty());
}

TEST_F(ThemeWidgetsTest, TappingTheOtherModeOrASwatchChangesTheTheme)
{
    ThemeWidgets::install();
    // The dark toggle keeps the stored scheme name ("default" on a first start).
    auto task = ThemeWidgets::showChangeThemeDialog(&window);
    auto *dialog = findDialog<ChangeThemeDialog>();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->darkButton(), Qt::LeftButton);
    runTask(std::move(task));
    EXPECT_EQ(jsonText(LocalStore::instance().value(QStringLiteral("themeMode"))), QStringLiteral("dark"));
    EXPECT_EQ(jsonText(LocalStore::instance().value(QStringLiteral("themeColorScheme"))), QStringLiteral("default"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), ThemeUtil::currentDarkThemeData().colorScheme.background);
    // The change ran behind the loading indicator.
    ASSERT_FALSE(ui.overlay.calls().empty());
    EXPECT_EQ(ui.overlay.calls().front().kind, QStringLiteral("showLoading"));
    EXPECT_FALSE(ui.overlay.isLoadingVisible());

    // A swatch keeps the present (dark) mode.
    task = ThemeWidgets::showChangeThemeDialog(&window);
    dialog = findDialog<ChangeThemeDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->darkButton()->isChecked());
    QTest::qWait(20);
    testsupport::saveScreenshot(dialog, QStringLiteral("theme_dialog_dark"));
    ColorSchemeSwatch *green = nullptr;
    for (auto *s : dialog->swatches())
        if (s->name() == QLatin1String("green"))
            green = s;
    ASSERT_NE(green, nullptr);
    QTest::mouseClick(green, Qt::LeftButton);
    runTask(std::move(task));
    EXPECT_EQ(ThemeUtil::currentSchemeName(), QStringLiteral("green"));
    EXPECT_TRUE(ThemeUtil::isDarkMode());
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), ThemeUtil::buildTheme(QStringLiteral("green"), true).colorScheme.primary);

    // The selected swatch is marked now; tapping it closes without a change.
    const size_t callsBefore = ui.overlay.calls().size();
    task = ThemeWidgets::showChangeThemeDialog(&window);
    dialog = findDialog<ChangeThemeDialog>();
    ASSERT_NE(dialog, nullptr);
    for (auto *s : dialog->swatches())
        if (s->name() == QLatin1String("green")) {
            EXPECT_TRUE(s->isSelected());
            QTest::mouseClick(s, Qt::LeftButton);
            break;
        }
    runTask(std::move(task));
    EXPECT_EQ(ui.overlay.calls().size(), callsBefore);
    EXPECT_EQ(findDialog<ChangeThemeDialog>(), nullptr);
}

TEST_F(ThemeWidgetsTest, SmallWindowsGetASmallerDialog)
{
    window.resize(500, 360);
    auto task = ThemeWidgets::showChangeThemeDialog(&window);
    auto *dialog = findDialog<ChangeThemeDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), QSize(450, 324));
    dialog->reject();
    runTask(std::move(task));
}

TEST_F(ThemeWidgetsTest, ColourPickerTypingAndDragging)
{
    // Typing a hexadecimal colour, then OK.
    auto task = ThemeWidgets::colorPicker(&window, QColor(255, 0, 0));
    auto *dialog = findDialog<ColorPickerDialog>();
    ASSERT_NE(dialog, nullptr);
    auto *hex = dialog->picker()->hexField();
    EXPECT_EQ(hex->text(), QStringLiteral("#ff0000ff"));
    EXPECT_EQ(dialog->picker()->width(), 300);
    EXPECT_EQ(dialog->picker()->svArea()->size(), QSize(300, 180));
    QTest::qWait(20);
    testsupport::saveScreenshot(dialog, QStringLiteral("color_picker"));
    hex->selectAll();
    QTest::keyClicks(hex, QStringLiteral("#00ff0080"));
    EXPECT_EQ(dialog->picker()->color().rgba(), qRgba(0, 255, 0, 128));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    auto picked = runTask(std::move(task));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->rgba(), qRgba(0, 255, 0, 128));

    // No starting colour: the scheme's primary. Drag to the top-right corner (full saturation and
    // value of the hue), then half-way along the alpha slider.
    task = ThemeWidgets::colorPicker(&window, std::nullopt);
    dialog = findDialog<ColorPickerDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->picker()->color().rgba(), ThemeUtil::currentThemeColorScheme().primary.rgba());
    dialog->picker()->setColor(QColor(0, 0, 255));
    QTest::mouseClick(dialog->picker()->svArea(), Qt::LeftButton, {}, QPoint(299, 0));
    const QColor corner = dialog->picker()->color(); // the last pixel column is not quite full saturation
    EXPECT_EQ(corner.blue(), 255);
    EXPECT_LE(corner.red(), 2);
    EXPECT_LE(corner.green(), 2);
    QTest::mouseClick(dialog->picker()->svArea(), Qt::LeftButton, {}, QPoint(0, 179));
    EXPECT_LE(dialog->picker()->color().value(), 2); // the bottom is black
    QTest::mouseClick(dialog->picker()->alphaSlider(), Qt::LeftButton, {}, QPoint(150, 11));
    EXPECT_NEAR(dialog->picker()->color().alpha(), 128, 1);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(runTask(std::move(task)).has_value());

    // Enter takes the colour: OK is the dialog's default button.
    task = ThemeWidgets::colorPicker(&window, QColor(0, 0, 255));
    dialog = findDialog<ColorPickerDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->okButton()->isDefault());
    QTest::keyClick(dialog->picker()->hexField(), Qt::Key_Return);
    picked = runTask(std::move(task));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->rgb(), QColor(0, 0, 255).rgb());
}

} // namespace

// Emoji in names and remarks (stored as typed) are drawn in colour from the colour emoji font,
// never as empty boxes nor as a text font's black outlines (the system's sans holds some emoji),
// and the name's letters and digits stay in the text font.
namespace {

// The families of the fonts that draw `text` in the application's font, one per glyph run, with
// the number of glyphs that are boxes (glyph 0). Only the first `length` code units count when
// given: a variation selector after an emoji draws nothing, from whichever font holds it.
struct DrawnText
{
    QStringList families;
    int glyphs = 0;
    int boxes = 0;
};

DrawnText drawnText(const QString &text, int length = -1)
{
    QTextLayout layout(text, QApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    DrawnText drawn;
    for (const QGlyphRun &run : layout.glyphRuns(0, length < 0 ? int(text.size()) : length)) {
        drawn.families << run.rawFont().familyName();
        for (quint32 glyph : run.glyphIndexes()) {
            ++drawn.glyphs;
            if (glyph == 0)
                ++drawn.boxes;
        }
    }
    return drawn;
}

} // namespace

TEST(EmojiTextTest, EmojiInANameAreDrawnFromAFontThatHasThem)
{
    const QString colour = QStringLiteral("Noto Color Emoji");
    // Emoji of the picture kind, and the heart and check that text fonts also hold.
    for (const char *emoji : {"😀", "🎉", "👍", "❤", "❤️", "✅", "😂", "🙏", "☺️", "🇨🇳"}) {
        SCOPED_TRACE(emoji);
        const QString text = QString::fromUtf8(emoji);
        const bool selector = text.endsWith(QChar(0xFE0F));
        const DrawnText drawn = drawnText(text, selector ? int(text.size()) - 1 : -1);
        EXPECT_GE(drawn.glyphs, 1);
        EXPECT_EQ(drawn.boxes, 0);
        EXPECT_EQ(drawn.families, QStringList{colour}) << drawn.families.join(',').toStdString();
    }
    // A whole name: every character has a glyph, the emoji in colour, the rest not.
    const QString name = QString::fromUtf8("张三A1😀🎉👍❤✅");
    const DrawnText drawn = drawnText(name);
    EXPECT_EQ(drawn.boxes, 0);
    EXPECT_GE(drawn.glyphs, 9);
    EXPECT_TRUE(drawn.families.contains(colour)) << drawn.families.join(',').toStdString();
    for (const char *text : {"张三", "A1", "0123456789#*"}) {
        const DrawnText plain = drawnText(QString::fromUtf8(text));
        EXPECT_FALSE(plain.families.contains(colour)) << text << " in " << plain.families.join(',').toStdString();
        EXPECT_EQ(plain.boxes, 0) << text;
    }
    // As the screen shows it.
    QLabel label(name);
    label.resize(label.sizeHint() + QSize(20, 10));
    label.grab().save(testsupport::outputDir() + QStringLiteral("/emoji_in_a_name.png"));
}
