#include "modules/KivUtilities/Toast.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QWidget>

using namespace KivUtilities;
using namespace std::chrono_literals;

namespace {

LocalizedText text(const char *key)
{
    return LocalizedText {QString::fromUtf8(key), {}};
}

QVariantMap request(const QVariant &message, std::optional<QVariant> symbol, std::optional<QVariant> position)
{
    QVariantMap info {{QStringLiteral("message"), message}};
    if (symbol)
        info.insert(QStringLiteral("symbol"), *symbol);
    if (position)
        info.insert(QStringLiteral("position"), *position);
    return info;
}

// A toast that stays until the test is done with it, and quick animations.
ToastTimings lasting()
{
    return ToastTimings {.displayDuration = 60s, .replacementDelay = 20ms, .showAnimation = 1ms, .fastHideAnimation = 1ms};
}

// Notes whether a toast's view was shown at the top of its host, from the moment it is made.
class RestWatch : public QObject
{
public:
    explicit RestWatch(QWidget *view)
        : m_view(view)
    {
        view->installEventFilter(this);
        note();
    }
    bool cameToRest() const { return m_cameToRest; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && (event->type() == QEvent::Move || event->type() == QEvent::Show))
            note();
        return false;
    }

private:
    void note() { m_cameToRest = m_cameToRest || (m_view->isVisible() && m_view->geometry().top() == 0); }
    QWidget *m_view;
    bool m_cameToRest = false;
};

class Toasts : public testing::Test
{
protected:
    void SetUp() override
    {
        content.resize(400, 300);
        content.show();
    }
    QWidget content;
};

TEST_F(Toasts, ShowsARequestedToastAndHidesItAfterTheDisplayTime)
{
    ToastTimings timings = lasting();
    timings.displayDuration = 50ms;
    ToastHost *host = withToasts(&content, timings);
    QSignalSpy shown(host, &ToastHost::toastShown);
    QSignalSpy hidden(host, &ToastHost::toastHidden);

    ToastController::shared().show(LocalizedText {QStringLiteral("Copied %1"), {QStringLiteral("3 links")}},
        QStringLiteral("edit-copy"), ToastPosition::Top);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(host->isToastVisible());
    EXPECT_EQ(host->toastView()->messageText(), QStringLiteral("Copied 3 links"));
    EXPECT_EQ(host->currentPosition(), ToastPosition::Top);
    // At rest at the top once it has come in, which it may have left again by the time a
    // loaded machine looks: noted as it moves.
    RestWatch rest(host->toastView());
    if (hidden.isEmpty()) {
        ASSERT_TRUE(hidden.wait(int(testing_support::patience.count())));
    }
    EXPECT_TRUE(rest.cameToRest());
    EXPECT_FALSE(host->isToastVisible());
    EXPECT_FALSE(host->toastView()->isVisible());
}

TEST_F(Toasts, ReadsTheRequest)
{
    struct Case
    {
        const char *name;
        QVariantMap info;
        bool shown;
        std::optional<QString> symbol;
        ToastPosition position;
    };
    const QVariant message = QVariant::fromValue(text("Saved"));
    const Case cases[] = {
        {"PlainTextMessage", request(QStringLiteral("Saved"), QStringLiteral("x"), QStringLiteral("top")), false, {},
            ToastPosition::Bottom},
        {"NoMessage", QVariantMap {{QStringLiteral("symbol"), QStringLiteral("x")}}, false, {}, ToastPosition::Bottom},
        {"Top", request(message, QString(), QStringLiteral("top")), true, QString(), ToastPosition::Top},
        {"Center", request(message, QStringLiteral("emblem-ok"), QStringLiteral("center")), true,
            QStringLiteral("emblem-ok"), ToastPosition::Center},
        {"MissingPosition", request(message, QString(), std::nullopt), true, QString(), ToastPosition::Bottom},
        {"EmptyPosition", request(message, QString(), QString()), true, QString(), ToastPosition::Bottom},
        {"OtherPosition", request(message, QString(), QStringLiteral("left")), true, QString(), ToastPosition::Bottom},
        {"CapitalPosition", request(message, QString(), QStringLiteral("Top")), true, QString(), ToastPosition::Bottom},
        {"PositionNotText", request(message, QString(), 1), true, QString(), ToastPosition::Bottom},
        {"SymbolNotText", request(message, 5, QStringLiteral("top")), true, std::nullopt, ToastPosition::Top},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget area;
        area.resize(300, 200);
        ToastHost host(&area, lasting());
        host.handleToastNotification(c.info);
        EXPECT_EQ(host.isToastVisible(), c.shown);
        if (!c.shown)
            continue;
        EXPECT_EQ(host.currentSymbol(), c.symbol);
        EXPECT_EQ(host.currentPosition(), c.position);
        EXPECT_FALSE(host.toastView()->showsSymbol());
    }
}

TEST_F(Toasts, KeepsOnlyTheLatestOfTheRequestsDuringAReplacement)
{
    ToastHost *host = withToasts(&content, lasting());
    QStringList shownMessages;
    QObject::connect(host, &ToastHost::toastShown, host,
        [&](const QString &message) { shownMessages.append(message); });

    ToastController::shared().show(text("A"));
    ToastController::shared().show(text("B"), QStringLiteral("b-symbol"), ToastPosition::Top);
    EXPECT_TRUE(host->isTransitioning());
    EXPECT_FALSE(host->isToastVisible());
    ToastController::shared().show(text("C"));
    ToastController::shared().show(text("D"), QString(), ToastPosition::Center);

    ASSERT_TRUE(testing_support::waitUntil([&] { return !host->isTransitioning(); }));
    EXPECT_EQ(shownMessages, QStringList({QStringLiteral("A"), QStringLiteral("D")}));
    EXPECT_TRUE(host->isToastVisible());
    EXPECT_EQ(host->currentPosition(), ToastPosition::Center);
    EXPECT_EQ(host->currentSymbol(), QString());
}

TEST_F(Toasts, APendingRequestWithoutSymbolTakesTheReplacingOnes)
{
    ToastHost *host = withToasts(&content, lasting());
    ToastController::shared().show(text("A"));
    ToastController::shared().show(text("B"), QStringLiteral("b-symbol"), ToastPosition::Top);
    ToastNotifications::center().post(request(QVariant::fromValue(text("C")), std::nullopt, QStringLiteral("top")));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !host->isTransitioning(); }));
    EXPECT_EQ(host->currentMessage(), text("C"));
    EXPECT_EQ(host->currentSymbol(), QStringLiteral("b-symbol"));
}

TEST_F(Toasts, EveryHostShowsEveryToast)
{
    QWidget other;
    other.resize(200, 200);
    other.show();
    ToastHost *first = withToasts(&content, lasting());
    ToastHost *second = withToasts(&other, lasting());
    ToastController::shared().show(text("Both"));
    EXPECT_TRUE(first->isToastVisible());
    EXPECT_TRUE(second->isToastVisible());
}

TEST_F(Toasts, HidingTheContentHidesTheToastAndDropsThePendingOne)
{
    ToastHost *host = withToasts(&content, lasting());
    QStringList shownMessages;
    QObject::connect(host, &ToastHost::toastShown, host,
        [&](const QString &message) { shownMessages.append(message); });
    ToastController::shared().show(text("A"));
    ToastController::shared().show(text("B"));
    ToastController::shared().show(text("C"));
    content.hide();
    EXPECT_FALSE(host->isTransitioning());
    // The replacement under way still shows its own toast.
    ASSERT_TRUE(testing_support::waitUntil([&] { return shownMessages.size() == 2; }));
    EXPECT_EQ(shownMessages.last(), QStringLiteral("B"));

    content.show();
    host->reset();
    EXPECT_FALSE(host->isToastVisible());
}

TEST_F(Toasts, ShowsMessagesAsPlainText)
{
    ToastHost *host = withToasts(&content, lasting());
    const QString markup = QStringLiteral("<b>bold</b> <img src=\"x\">");
    ToastController::shared().show(LocalizedText {markup, {}});
    EXPECT_EQ(host->toastView()->messageText(), markup);
    const QList<QLabel *> labels = host->toastView()->findChildren<QLabel *>();
    const auto message = std::find_if(labels.begin(), labels.end(), [&](QLabel *label) { return label->text() == markup; });
    ASSERT_NE(message, labels.end());
    EXPECT_EQ((*message)->textFormat(), Qt::PlainText);
}

} // namespace
