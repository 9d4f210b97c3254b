#pragma once

#include "modules/KivIntroduction/IntroductionPage.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

class QGraphicsDropShadowEffect;
class QGraphicsOpacityEffect;
class QVBoxLayout;

namespace KivIntroduction {

class AppIcon;
class NavigationButton;

// The opening page ("start"): the application's icon large, then smaller while room opens
// below it, then the heading, the text and a Continue button fade in. No bottom bar: its own
// Continue is the way on, once the entrance has come to it.
class StartIntroductionPage : public IntroductionPage
{
public:
    enum class AnimationState { icon, title, ready };

    StartIntroductionPage(QString header, QString text);
    QString id() const override { return QStringLiteral("start"); }
    bool showBottomBar() const override { return false; }
    QWidget *makeView(IntroductionModel &model) const override;

    // When the two steps of the entrance come after the page appears (tests shorten them).
    static void setEntranceTimes(std::chrono::milliseconds title, std::chrono::milliseconds ready);

private:
    QString m_header;
    QString m_text;
};

// One appearance of the start page.
class StartIntroductionPageView : public QWidget
{
    Q_OBJECT
public:
    StartIntroductionPageView(IntroductionModel &model, const QString &header, const QString &text,
        QWidget *parent = nullptr);
    StartIntroductionPage::AnimationState state() const { return m_state; }
    int iconSide() const;

Q_SIGNALS:
    void stateChanged(KivIntroduction::StartIntroductionPage::AnimationState state);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setState(StartIntroductionPage::AnimationState state);
    void animateIcon(int side, double shadowRadius, int durationMs);

    StartIntroductionPage::AnimationState m_state = StartIntroductionPage::AnimationState::icon;
    bool m_didAppear = false;
    AppIcon *m_icon;
    QGraphicsDropShadowEffect *m_shadow;
    QWidget *m_texts;
    QGraphicsOpacityEffect *m_textOpacity;
    NavigationButton *m_continueButton;
};

} // namespace KivIntroduction
