#pragma once

#include "modules/KivIntroduction/IntroductionConfiguration.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QFrame;

namespace KivIntroduction {

class IntroductionModel;
class NavigationButton;
class ProgressCircle;

// Window levels of the introduction: a window above the others' (positive) floats over them,
// the normal level (0) does not. Stored on the window, applied as its stays-on-top flag.
void applyWindowLevel(QWidget *window, int level);
int windowLevelOf(const QWidget *window);

// Announces, in the process, that the introduction window dropped to the normal level (its
// current page asked for it) or rose to its own again, so that the client's other windows follow.
class IntroductionWindowLevelNotifications : public QObject
{
    Q_OBJECT
public:
    static IntroductionWindowLevelNotifications &center();
    static QString didIncreaseName() { return QStringLiteral("com.kivora.KivIntroduction.didIncreaseIntroductionWindowLevel"); }
    static QString didDecreaseName() { return QStringLiteral("com.kivora.KivIntroduction.didDecreaseIntroductionWindowLevel"); }

Q_SIGNALS:
    void didIncreaseIntroductionWindowLevel();
    void didDecreaseIntroductionWindowLevel();
};

// Keeps a client's window at the introduction's level while the introduction floats, and at
// its regular level while the introduction is at the normal one. Lives as the widget's child;
// a widget without a window is left alone.
class AdjustWindowLevelToIntroductionModifier : public QObject
{
    Q_OBJECT
public:
    AdjustWindowLevelToIntroductionModifier(QWidget *content, int regularWindowLevel);

private:
    QPointer<QWidget> m_content;
    int m_regularWindowLevel;
};

// The root view of every introduction: the model's current page, which slides in from the
// side it moves to, and, when the page asks for it, a bottom bar with the progress circle and
// Go Back beside Continue (or Finish, on the last required page). It owns its model.
class IntroductionView : public QWidget
{
    Q_OBJECT
public:
    using Configuration = IntroductionConfiguration;
    using Style = IntroductionStyle;

    // The level introduction windows get when they are made, and whenever the current page
    // does not ask for the normal level (24 unless the client sets another).
    static int windowLevel();
    static void setWindowLevel(int level);

    IntroductionView(IntroductionConfiguration configuration, IntroductionStyle style, QWidget *parent = nullptr);
    ~IntroductionView() override;

    IntroductionModel &model() const { return *m_model; }
    const IntroductionConfiguration &configuration() const { return m_configuration; }
    const IntroductionStyle &style() const { return m_style; }
    // The current page's widget.
    QWidget *pageView() const { return m_pageView; }
    QWidget *bottomBar() const { return m_bottomBar; }
    ProgressCircle *progressCircle() const { return m_progress; }
    NavigationButton *goBackButton() const { return m_goBack; }
    NavigationButton *continueButton() const { return m_continue; }
    NavigationButton *finishButton() const { return m_finish; }

Q_SIGNALS:
    // Closed without a window of its own (the model's dismiss action).
    void dismissed();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCurrentPage();
    void followModel();
    void followWindowLevel();
    void applyPageMask();

    IntroductionConfiguration m_configuration;
    IntroductionStyle m_style;
    std::unique_ptr<IntroductionModel> m_model;
    QWidget *m_background = nullptr;
    QWidget *m_pageArea;
    QPointer<QWidget> m_pageView;
    QString m_shownPageId;
    QFrame *m_divider = nullptr;
    QWidget *m_bottomBar;
    ProgressCircle *m_progress;
    NavigationButton *m_goBack;
    NavigationButton *m_continue;
    NavigationButton *m_finish;
    bool m_requiresNormalLevel = false;
};

} // namespace KivIntroduction
