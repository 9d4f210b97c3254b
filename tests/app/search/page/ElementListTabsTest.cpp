#include "app/search/page/BrowserRowView.h"
#include "app/search/page/ElementListTabs.h"

#include "app/core/QuillaryDefaultsKey.h"
#include "framework/foundation/StringEnum.h"
#include "platform/UserDefaults.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

platform::UserDefaults &settings()
{
    return platform::UserDefaults::standard();
}

QString key()
{
    return rawValue(QuillaryDefaultsKey::browserViewStyle);
}

struct TwoForms
{
    TwoForms()
        : tabs(settings())
    {
        tabs.addForm(new QLabel(u"list"_s));
        tabs.addForm(new QLabel(u"grid"_s));
    }
    ElementListTabs tabs;
};

// Every stack shows the form the setting names, at once; a value that names no form shows
// the first one.
TEST(ElementListTabs, EveryStackFollowsTheSetting)
{
    settings().setValue(key(), 1);
    TwoForms made;
    EXPECT_EQ(made.tabs.currentIndex(), 1) << "a stack made later starts on the stored form";
    TwoForms other;
    for (const QVariant &value : {QVariant(0), QVariant(1), QVariant(7), QVariant(-1), QVariant(u"grid"_s)}) {
        settings().setValue(key(), value);
        const int expected = value == QVariant(1) ? 1 : 0;
        EXPECT_EQ(made.tabs.currentIndex(), expected) << value.toString().toStdString();
        EXPECT_EQ(other.tabs.currentIndex(), expected) << value.toString().toStdString();
    }
    settings().removeValue(key());
    EXPECT_EQ(made.tabs.currentIndex(), 0);
}

// Showing a form stores it, so every other stack turns too; an index without a form is ignored.
TEST(ElementListTabs, ShowingAFormStoresIt)
{
    TwoForms made;
    TwoForms other;
    made.tabs.showForm(1);
    EXPECT_EQ(settings().value(key()).toInt(), 1);
    EXPECT_EQ(other.tabs.currentIndex(), 1);
    made.tabs.showForm(2);
    EXPECT_EQ(settings().value(key()).toInt(), 1);
    EXPECT_EQ(made.tabs.currentIndex(), 1);
    made.tabs.showForm(0);
    EXPECT_EQ(settings().value(key()).toInt(), 0);
    EXPECT_EQ(other.tabs.currentIndex(), 0);
}

// A selected browser row is the whole row, corners included, in the browser row colour;
// nothing outside the row changes.
TEST(BrowserRowView, TheSelectionFillsTheWholeRowWithSquareCorners)
{
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
    const QColor background = BrowserRowView::backgroundColor(palette);
    EXPECT_NE(background, QColor(Qt::white));
    EXPECT_NE(background, QColor(0, 0, 255));

    QImage image(120, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QRect row(10, 5, 100, 30);
    {
        QPainter painter(&image);
        BrowserRowView::drawSelection(painter, row, palette);
    }
    for (const QPoint corner : {row.topLeft(), row.topRight(), row.bottomLeft(), row.bottomRight(), row.center()})
        EXPECT_EQ(image.pixelColor(corner).rgb(), background.rgb()) << corner.x() << "," << corner.y();
    for (const QPoint outside : {QPoint(9, 5), QPoint(110, 34), QPoint(50, 4), QPoint(50, 35)})
        EXPECT_EQ(image.pixelColor(outside).alpha(), 0) << outside.x() << "," << outside.y();
}

} // namespace
