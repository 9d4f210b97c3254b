#pragma once

#include "modules/KivUtilities/LocalizedText.h"

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <array>
#include <chrono>
#include <optional>
#include <utility>

class QLabel;
class QTimer;
class QVariantAnimation;

namespace KivUtilities {

// Where a toast floats over its host.
enum class ToastPosition { Top, Bottom, Center };
constexpr auto rawValueTable(ToastPosition)
{
    return std::array {std::pair {ToastPosition::Top, "top"}, std::pair {ToastPosition::Bottom, "bottom"},
        std::pair {ToastPosition::Center, "center"}};
}

// The in-process notification that asks every toast host on screen to show a toast. Its
// user info: "message" (a LocalizedText; any other value drops the request), "symbol" (the
// name of a theme icon; the empty text for none) and "position" (a ToastPosition's raw
// value; anything else shows the toast at the bottom). Main thread.
class ToastNotifications : public QObject
{
    Q_OBJECT

public:
    static ToastNotifications &center();
    static constexpr const char *name = "ShowToastNotification";

    void post(const QVariantMap &userInfo) { Q_EMIT showToastNotification(userInfo); }

Q_SIGNALS:
    void showToastNotification(const QVariantMap &userInfo);
};

// Asks for a toast from anywhere, without knowing which view shows it.
class ToastController
{
public:
    static ToastController &shared();

    void show(const LocalizedText &message, const QString &symbol = {}, ToastPosition position = ToastPosition::Bottom);
};

// The look of one toast: the symbol, when there is one, and the message in one or more
// centred lines, on a rounded, slightly translucent plate.
class ToastView : public QFrame
{
    Q_OBJECT

public:
    explicit ToastView(const LocalizedText &message = {}, const std::optional<QString> &symbol = {}, QWidget *parent = nullptr);
    void setContent(const LocalizedText &message, const std::optional<QString> &symbol);
    QString messageText() const;
    // The width that shows the message on one line.
    int preferredWidth() const;
    bool showsSymbol() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_symbol;
    QLabel *m_message;
};

// How long things take; tests shorten them.
struct ToastTimings
{
    std::chrono::milliseconds displayDuration {2200};
    // Between hiding a toast that is replaced and showing its replacement.
    std::chrono::milliseconds replacementDelay {150};
    std::chrono::milliseconds showAnimation {400};
    std::chrono::milliseconds fastHideAnimation {120};
};

// Shows the toasts that are asked for over a widget's content: one at a time, each for the
// display time counted from when it appears. A request while a toast is shown hides it
// quickly and shows the new one after the replacement delay; requests in between leave only
// the latest as the one to show. When the content is hidden, the toast goes and a pending
// one is dropped. The host lies over the whole content and lets every click through.
class ToastHost : public QWidget
{
    Q_OBJECT

public:
    explicit ToastHost(QWidget *content, ToastTimings timings = {});

    // Whether a toast is (or is coming) on screen, as opposed to the fading animations.
    bool isToastVisible() const { return m_isVisible; }
    bool isTransitioning() const { return m_isTransitioning; }
    const LocalizedText &currentMessage() const { return m_currentMessage; }
    const std::optional<QString> &currentSymbol() const { return m_currentSymbol; }
    std::optional<ToastPosition> currentPosition() const { return m_currentPosition; }
    ToastView *toastView() const { return m_view; }

    void handleToastNotification(const QVariantMap &userInfo);
    void showToast(const LocalizedText &message, const std::optional<QString> &symbol, ToastPosition position);
    void reset();

Q_SIGNALS:
    void toastShown(const QString &messageText);
    void toastHidden();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void present(const LocalizedText &message, const std::optional<QString> &symbol, ToastPosition position);
    void setToastVisible(bool visible, std::chrono::milliseconds animation);
    void place(double progress);
    QRect restingGeometry() const;

    ToastTimings m_timings;
    ToastView *m_view;
    QVariantAnimation *m_animation;
    QTimer *m_hideTimer;
    bool m_isVisible = false;
    bool m_isTransitioning = false;
    LocalizedText m_currentMessage;
    std::optional<QString> m_currentSymbol;
    std::optional<ToastPosition> m_currentPosition;
    std::optional<LocalizedText> m_pendingMessage;
    std::optional<QString> m_pendingSymbol;
    std::optional<ToastPosition> m_pendingPosition;
};

// Lays a toast host over the widget; the host lives as long as the widget.
ToastHost *withToasts(QWidget *content, ToastTimings timings = {});

} // namespace KivUtilities
