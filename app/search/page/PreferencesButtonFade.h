#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <optional>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QTimer;
class QWidget;

namespace platform {
class UserDefaults;
}

// The settings button of the search window's pages in the compact look: the look hides it;
// moving the pointer over the page shows it again, and after a pause it fades out. Outside the
// compact look it stays shown.
class PreferencesButtonFade : public QObject
{
    Q_OBJECT

public:
    PreferencesButtonFade(QWidget &button, platform::UserDefaults &settings, QObject *parent);

    // The compact look setting; none while it holds no truth value.
    std::optional<bool> compactSetting() const;
    // Hides the button in the compact look and shows it outside it; a pause or fade under way
    // is dropped.
    void setCompact(bool compact);
    // The pointer moved over the page: in the compact look the button shows, and fades out
    // after the pause.
    void pointerMoved();
    // A pause under way ends without a fade (the page went away).
    void stopPause();

    // The pause before the fade, and the fade's length. Tests shorten them.
    std::chrono::milliseconds hideDelay() const { return m_hideDelay; }
    void setHideDelay(std::chrono::milliseconds delay) { m_hideDelay = delay; }
    std::chrono::milliseconds fadeDuration() const { return m_fadeDuration; }
    void setFadeDuration(std::chrono::milliseconds duration) { m_fadeDuration = duration; }

private:
    void fadeOut();

    QPointer<QWidget> m_button;
    platform::UserDefaults *m_settings;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    QTimer *m_timer = nullptr;
    std::chrono::milliseconds m_hideDelay {3000};
    std::chrono::milliseconds m_fadeDuration {1000};
};
