#pragma once

#include "modules/KivUtilities/LocalizedText.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class QScreen;
class QVariantAnimation;

namespace KivUtilities {

// The timeline of a bottom notification; tests shorten it.
struct BottomNotificationTimings
{
    std::chrono::milliseconds fadeIn {200};
    // Counted from the start of the fade-in.
    std::chrono::milliseconds visibleFor {1000};
    std::chrono::milliseconds fadeOut {800};
};

// One bottom notification: a borderless 200 × 200 square, a large image over one or two
// lines of text, near the bottom centre of the screen, above other windows, never taking
// the focus. Translucent where the window system composites, an opaque rounded plate
// otherwise. Closes (and deletes) itself after its fade-out.
class BottomNotificationWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sideLength = 200;
    static constexpr int yPosition = 140; // bottom edge above the bottom of the screen

    BottomNotificationWindow(const LocalizedText &text, const QIcon &image, BottomNotificationTimings timings = {});

    // Shows the window with a fade-in; the completion runs as the fade starts.
    void showNotification(const std::function<void()> &completion = {});
    // Fades out, then closes.
    void hideNotification();

    QString text() const { return m_text; }
    // The point size the text is drawn at: 18, or less (down to 9) when two lines do not hold it.
    double textPointSize() const;
    // Where the window goes on the screen: centred, its bottom edge yPosition above the
    // screen's bottom.
    static QRect placement(const QRect &screenGeometry);
    // The screen of the focus window, else the primary screen.
    static QScreen *mainScreen();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF textRect() const;

    QString m_text;
    QIcon m_image;
    BottomNotificationTimings m_timings;
    QVariantAnimation *m_fade;
    bool m_translucent;
};

// Shows bottom notifications, one at a time: a new one closes the one on screen at once.
// Each stays for visibleFor after it starts to appear, then fades out. Main thread.
class BottomNotificationController
{
public:
    static BottomNotificationController &shared();

    void show(const LocalizedText &text, const QIcon &image);

    BottomNotificationWindow *window() const { return m_window.data(); }
    void setTimings(BottomNotificationTimings timings) { m_timings = timings; }

private:
    QPointer<BottomNotificationWindow> m_window;
    BottomNotificationTimings m_timings;
};

} // namespace KivUtilities
