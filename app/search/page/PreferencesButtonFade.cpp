/*
 * Drives one button's visibility through an opacity effect, a single-shot timer and an animation.
 * Pointer movement restores full opacity and restarts the timer; its timeout starts the fade, and
 * the end of the fade hides the widget.
 */
#include "app/search/page/PreferencesButtonFade.h"

#include "app/core/QuillaryDefaultsKey.h"
#include "framework/foundation/StringEnum.h"
#include "platform/UserDefaults.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVariant>
#include <QWidget>

PreferencesButtonFade::PreferencesButtonFade(QWidget &button, platform::UserDefaults &settings, QObject *parent)
    : QObject(parent)
    , m_button(&button)
    , m_settings(&settings)
{
    m_opacity = new QGraphicsOpacityEffect(&button);
    m_opacity->setOpacity(1.0);
    button.setGraphicsEffect(m_opacity);
    m_fade = new QPropertyAnimation(m_opacity, "opacity", this);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &PreferencesButtonFade::fadeOut);
    // Hiding waits for the fade's end and for zero opacity, since a transparent widget would still
    // take clicks.
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (m_button && m_opacity->opacity() <= 0.0)
            m_button->hide();
    });
}

std::optional<bool> PreferencesButtonFade::compactSetting() const
{
    const QVariant compact = m_settings->value(rawValue(QuillaryDefaultsKey::showCompactBrowser));
    if (compact.typeId() != QMetaType::Bool)
        return std::nullopt;
    return compact.toBool();
}

void PreferencesButtonFade::setCompact(bool compact)
{
    // Both are stopped first, or a pending timeout could fade a button that has just been shown.
    m_timer->stop();
    m_fade->stop();
    if (m_button)
        m_button->setVisible(!compact);
    m_opacity->setOpacity(compact ? 0.0 : 1.0);
}

void PreferencesButtonFade::pointerMoved()
{
    // An unset optional is not equal to true, so a missing setting returns here as well.
    if (compactSetting() != true)
        return;
    m_fade->stop();
    m_opacity->setOpacity(1.0);
    if (m_button)
        m_button->show();
    // Starting a running timer restarts it: with a 3000 ms delay, moves at 0 and 2000 ms start the
    // fade at 5000 ms.
    m_timer->start(m_hideDelay);
}

void PreferencesButtonFade::stopPause()
{
    m_timer->stop();
}

void PreferencesButtonFade::fadeOut()
{
    m_fade->stop();
    m_fade->setDuration(int(m_fadeDuration.count()));
    m_fade->setStartValue(m_opacity->opacity());
    m_fade->setEndValue(0.0);
    m_fade->start();
}
