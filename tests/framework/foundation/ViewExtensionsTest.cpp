/*
 * Tests the helpers that fade widgets in and out, animate a widget's alpha or an object's colour,
 * and turn part of a text into an HTML link. The Fade fixture supplies a shown parent with one
 * child. Its tests start an animation, check what holds straight after the call, and then use
 * waitUntil until the hidden flag, opacity or completion count has the expected value. Running
 * fades and colour changes are looked up as QPropertyAnimation children of their target, so a
 * search that finds none shows that nothing is left running.
 */
#include "framework/foundation/ViewExtensions.h"

#include "framework/foundation/AttributedStringExtensions.h"
#include "framework/foundation/LayerExtensions.h"
#include "tests/support/TestSupport.h"

#include <QColor>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

// MEMBER exposes the field as a Qt property, which lets an animation read and write it by name on
// an object that is not a widget. Q_OBJECT inside a .cpp file needs the .moc include at the end of
// the file.
class Layer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor MEMBER backgroundColor)

public:
    QColor backgroundColor = Qt::white;
};

struct Fade : ::testing::Test
{
    void SetUp() override
    {
        parent.resize(200, 200);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }

    // Gives -1 when the child has no opacity effect. That lies outside the range 0 to 1, so a
    // missing effect cannot pass for a transparent or opaque child.
    double opacity() const
    {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(child->graphicsEffect());
        return effect ? effect->opacity() : -1;
    }

    QWidget parent;
    // Created before SetUp shows the parent, so Qt shows the child along with it. A child added to
    // a visible parent stays hidden until it is shown itself.
    QWidget *child = new QWidget(&parent);
};

} // namespace

TEST_F(Fade, WithoutADurationTheViewSwitchesAtOnce)
{
    ASSERT_FALSE(child->isHidden());
    animateHidden(child, true, 0);
    EXPECT_TRUE(child->isHidden());
    EXPECT_EQ(opacity(), 0.0);
    animateHidden(child, false, -1);
    EXPECT_FALSE(child->isHidden());
    EXPECT_EQ(opacity(), 1.0);
}

TEST_F(Fade, AskingForTheCurrentStateDoesNothing)
{
    animateHidden(child, false, 0.3);
    EXPECT_EQ(child->graphicsEffect(), nullptr);
    EXPECT_EQ(child->findChild<QPropertyAnimation *>(), nullptr);
}

TEST_F(Fade, FadesOutThenHidesAndFadesInShown)
{
    animateHidden(child, true, 0.1, QEasingCurve::Linear);
    EXPECT_FALSE(child->isHidden()) << "visible while it fades";
    ASSERT_TRUE(waitUntil([&] { return child->isHidden(); }));
    EXPECT_EQ(opacity(), 0.0);

    animateHidden(child, false, 0.1);
    EXPECT_FALSE(child->isHidden());
    EXPECT_EQ(opacity(), 0.0) << "a fade in starts transparent";
    ASSERT_TRUE(waitUntil([&] { return opacity() == 1.0; }));
    EXPECT_FALSE(child->isHidden());
}

TEST_F(Fade, AskingForTheOtherStateDuringAFadeTurnsItRound)
{
    const struct
    {
        const char *name;
        bool startsHidden;
    } cases[] = {{"shown during a fade out", false}, {"hidden during a fade in", true}};
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        animateHidden(child, testCase.startsHidden, 0);
        // A duration of 5 against the later 0.1 leaves time to catch the opacity part of the way.
        // In the first case it falls from 1, and if it has reached 0.98 when the fade is turned
        // round, the new fade must begin at 0.98 and not jump to 0 or 1.
        animateHidden(child, !testCase.startsHidden, 5, QEasingCurve::Linear);
        ASSERT_TRUE(waitUntil([&] { return opacity() != 0.0 && opacity() != 1.0; }));
        const double reached = opacity();

        animateHidden(child, testCase.startsHidden, 0.1, QEasingCurve::Linear);
        EXPECT_EQ(opacity(), reached) << "the new fade starts where the old one was";
        // Asking again for the state it now fades to changes nothing.
        animateHidden(child, testCase.startsHidden, 0.1, QEasingCurve::Linear);
        EXPECT_EQ(child->findChildren<QPropertyAnimation *>().size(), 1);
        // The finished animation must remove itself from the child, otherwise this wait fails.
        ASSERT_TRUE(waitUntil([&] { return child->findChild<QPropertyAnimation *>() == nullptr; }));
        EXPECT_EQ(child->isHidden(), testCase.startsHidden);
        EXPECT_EQ(opacity(), testCase.startsHidden ? 0.0 : 1.0);
    }
}

TEST_F(Fade, AlphaAnimatesToItsValueThenRunsTheCompletionOnce)
{
    int completions = 0;
    animateAlpha(child, 0.25, 0.05, [&] { ++completions; });
    EXPECT_EQ(completions, 0) << "returns at once";
    EXPECT_TRUE(waitUntil([&] { return completions == 1; }));
    EXPECT_DOUBLE_EQ(alphaValue(child), 0.25);
    EXPECT_FALSE(child->isHidden()) << "only the opacity changes";
    testing_support::spinEventLoop(std::chrono::milliseconds(20));
    EXPECT_EQ(completions, 1);

    animateAlpha(&parent, 0.5, 0.05);
    // Qt stores window opacity in 255ths, so 0.5 reads back as 127/255, about 0.498, and needs a
    // range instead of an exact comparison.
    EXPECT_TRUE(waitUntil([&] { return parent.windowOpacity() > 0.49 && parent.windowOpacity() < 0.51; }))
        << "a window fades through its window opacity";
}

TEST_F(Fade, AlphaWithoutADurationIsSetAtOnceAndCompletesLater)
{
    int completions = 0;
    animateAlpha(child, 0.0, 0, [&] { ++completions; });
    EXPECT_DOUBLE_EQ(alphaValue(child), 0.0);
    EXPECT_EQ(completions, 0) << "the completion runs on the main loop";
    EXPECT_TRUE(waitUntil([&] { return completions == 1; }));
}

TEST_F(Fade, AlphaCompletesWhenItsViewGoesOrALaterAnimationTakesOver)
{
    std::vector<QString> completed;
    // The long duration makes the deletion, not the end of the fade, the event that triggers this
    // completion.
    animateAlpha(child, 0.0, 10, [&] { completed.push_back(QStringLiteral("gone")); });
    delete child;
    child = nullptr;
    EXPECT_TRUE(waitUntil([&] { return completed.size() == 1; }));

    auto *other = new QWidget(&parent);
    animateAlpha(other, 0.0, 10, [&] { completed.push_back(QStringLiteral("replaced")); });
    animateAlpha(other, 0.75, 0.02, [&] { completed.push_back(QStringLiteral("last")); });
    EXPECT_TRUE(waitUntil([&] { return completed.size() == 3; }));
    EXPECT_EQ(completed.at(1), QStringLiteral("replaced"));
    EXPECT_EQ(completed.at(2), QStringLiteral("last"));
    EXPECT_DOUBLE_EQ(alphaValue(other), 0.75);
}

TEST(LayerColor, AnimatesToTheNewColourUnlessItIsThere)
{
    Layer layer;
    EXPECT_EQ(animateColor(&layer, Qt::white, "backgroundColor", 0.2), nullptr);
    EXPECT_EQ(layer.findChild<QPropertyAnimation *>(), nullptr);

    QPropertyAnimation *animation = animateColor(&layer, Qt::red, "backgroundColor", 0.1);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->startValue().value<QColor>(), QColor(Qt::white));
    // A second change replaces the running animation.
    animation = animateColor(&layer, Qt::blue, "backgroundColor", 0.1);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(layer.findChildren<QPropertyAnimation *>().size(), 1);
    ASSERT_TRUE(waitUntil([&] { return layer.backgroundColor == QColor(Qt::blue); }));

    // Without a duration the colour is set before the call returns, and null tells the caller that
    // there is no animation to follow.
    EXPECT_EQ(animateColor(&layer, Qt::green, "backgroundColor", 0), nullptr);
    EXPECT_EQ(layer.backgroundColor, QColor(Qt::green));
}

TEST(AttributedString, LinksTheFirstOccurrenceAndEscapesEverything)
{
    EXPECT_EQ(createURLString(QStringLiteral("Visit kivora.example or kivora.example"),
                  QStringLiteral("kivora.example"), QUrl(QStringLiteral("https://kivora.example/"))),
        QStringLiteral("Visit <a href=\"https://kivora.example/\">kivora.example</a> or kivora.example"));
    // Text and address are escaped differently: the text's angle brackets and ampersand become
    // HTML entities, while the quote and brackets in the address are percent-encoded, so the quote
    // cannot end the href attribute early.
    EXPECT_EQ(createURLString(QStringLiteral("a <b> & c"), QStringLiteral("c"),
                  QUrl(QStringLiteral("https://x.example/?q=\"><script>"))),
        QStringLiteral("a &lt;b&gt; &amp; <a href=\"https://x.example/?q=%22%3E%3Cscript%3E\">c</a>"));
    EXPECT_EQ(
        createURLString(QStringLiteral("no <link>"), QStringLiteral("absent"), QUrl(QStringLiteral("https://x/"))),
        QStringLiteral("no &lt;link&gt;"));
}

#include "ViewExtensionsTest.moc"
