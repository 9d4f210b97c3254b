#pragma once

#include "app/core/AppServices.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMediaPlayer;
class QPushButton;
class QStackedWidget;
class QVideoWidget;

namespace KivIntroduction {
struct Step;
}

// The first-run tutorial: a short video of the program at work beside the three steps it
// shows, and one button with which the user confirms having seen it. Where no media backend
// plays the video, the steps show with their pictures (the first is the video's poster) and
// one line in the log says why. Main thread only.
class TutorialViewController : public QWidget
{
    Q_OBJECT
public:
    // The video and the poster are the program's own resources unless given.
    explicit TutorialViewController(QUrl video = defaultVideo(), QWidget *parent = nullptr);
    ~TutorialViewController() override;

    static QUrl defaultVideo();
    static QString posterPath();
    static QList<KivIntroduction::Step> steps();
    // Whether a media backend of this system decodes anything at all.
    static bool canDecodeVideo();

    // Whether the video plays (false: the steps with their pictures stand in).
    bool isShowingVideo() const;
    QMediaPlayer *player() const { return m_player; }
    QPushButton *confirmButton() const { return m_confirmButton; }

    // The user confirms the tutorial.
    void iGotIt();

Q_SIGNALS:
    void tutorialDidFinish();
    // The video could not be played and the steps stand in for it.
    void showingStepsInstead();

private:
    void showStepsInstead(const QString &reason);

    QMediaPlayer *m_player = nullptr;
    QStackedWidget *m_media;
    QVideoWidget *m_videoView = nullptr;
    QLabel *m_note;
    QPushButton *m_confirmButton;
    bool m_fellBack = false;
};

// The tutorial's window: in front of the program's other windows, moved by its background.
class TutorialWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TutorialWindow(QWidget *parent = nullptr);
    TutorialViewController *content() const { return m_content; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    TutorialViewController *m_content;
};

// Shows the tutorial for start-up: the window is made on first use and kept for the run;
// confirming closes it, then runs what start-up gave.
class TutorialWindowController : public TutorialPresenter
{
public:
    TutorialWindowController();
    ~TutorialWindowController() override;
    void show(std::function<void()> finished) override;
    // Made on first use.
    TutorialWindow &window();

private:
    std::unique_ptr<TutorialWindow> m_window;
    std::function<void()> m_finished;
};

std::unique_ptr<TutorialPresenter> makeTutorialPresenter();
