#include "app/search/page/PageImages.h"

#include "app/search/page/DetailsAndStartTransformers.h"

#include "app/model/Workspace.h"
#include "app/model/WorkspaceIconStore.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using PageImages::Appearance;

// The mean lightness of the drawn (not transparent) pixels.
int glyphLightness(const QImage &image)
{
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 128) {
                sum += pixel.lightness();
                ++count;
            }
        }
    }
    return count ? int(sum / count) : -1;
}

// Only a true Boolean gives the start image; false, none and values of other kinds give the
// details arrow.
TEST(PageImages, OnlyTrueGivesTheStartImage)
{
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        EXPECT_EQ(PageImages::detailsAndStartImage(true, appearance), PageImages::automaticActionImage(appearance));
        for (const QVariant &other : {QVariant(false), QVariant(), QVariant(u"true"_s), QVariant(1)})
            EXPECT_EQ(PageImages::detailsAndStartImage(other, appearance), PageImages::arrowRightImage(appearance))
                << other.toString().toStdString();
    }
}

// The transformers give the same images as values; only the light one says it goes back.
TEST(PageImages, TheTransformersGiveTheImagesOfTheirLook)
{
    const WorkspaceDarkDetailsAndStartTransformer dark;
    const WorkspaceLightDetailsAndStartTransformer light;
    const struct
    {
        const ValueTransformer *transformer;
        Appearance appearance;
        bool reverses;
    } cases[] = {{&dark, Appearance::dark, false}, {&light, Appearance::light, true}};
    for (const auto &c : cases) {
        EXPECT_EQ(c.transformer->transformedValueClass(), QMetaType::fromType<QImage>());
        EXPECT_EQ(c.transformer->allowsReverseTransformation(), c.reverses);
        EXPECT_EQ(c.transformer->transformedValue(true).value<QImage>(), PageImages::automaticActionImage(c.appearance));
        for (const QVariant &other : {QVariant(false), QVariant(), QVariant(u"yes"_s)})
            EXPECT_EQ(c.transformer->transformedValue(other).value<QImage>(), PageImages::arrowRightImage(c.appearance));
    }
    EXPECT_NE(PageImages::arrowRightImage(Appearance::dark), PageImages::arrowRightImage(Appearance::light));
}

TEST(PageImages, EachLookHasItsOwnGlyphsDrawnToBeSeenOnIt)
{
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const QImage start = PageImages::automaticActionImage(appearance);
        const QImage arrow = PageImages::arrowRightImage(appearance);
        ASSERT_FALSE(start.isNull());
        EXPECT_NE(start, arrow);
        EXPECT_EQ(start.deviceIndependentSize(), QSizeF(16, 16));
        // Light glyphs on a dark appearance, dark ones on a light appearance.
        if (appearance == Appearance::dark) {
            EXPECT_GT(glyphLightness(start), 200);
            EXPECT_GT(glyphLightness(arrow), 200);
        } else {
            EXPECT_LT(glyphLightness(start), 60);
            EXPECT_LT(glyphLightness(arrow), 60);
        }
    }
}

// A workspace shows its own icon when the icon store knows it; otherwise the default image.
TEST(PageImages, AWorkspaceWithoutAKnownIconShowsTheDefaultImage)
{
    const QImage fallback = PageImages::defaultWorkspaceImage();
    ASSERT_FALSE(fallback.isNull());
    const auto workspace = [](std::optional<QString> icon) {
        return std::make_shared<Workspace>(
            u"w"_s, u"W"_s, QList<WorkspaceElementPointer>(), false, false, std::nullopt, std::move(icon), 0, QString());
    };
    const std::optional<QString> computer = WorkspaceIconStore::shared().iconPath(u"computer.png"_s);
    ASSERT_TRUE(computer.has_value());
    EXPECT_EQ(PageImages::workspaceImage(*workspace(u"computer.png"_s)), QImage(*computer));
    EXPECT_NE(PageImages::workspaceImage(*workspace(u"computer.png"_s)), fallback);
    for (const std::optional<QString> &icon : {std::optional<QString>(), std::optional<QString>(u"no-such.png"_s)})
        EXPECT_EQ(PageImages::workspaceImage(*workspace(icon)), fallback) << icon.value_or(u"none"_s).toStdString();
}

} // namespace
