/*
 * Shows the introduction in a window kept on top: a video beside its steps, or the steps with
 * pictures when the video cannot play. The view's constructor builds both pages and starts
 * playback; a failure, found at once or reported later by the player, goes through
 * showStepsInstead(), which switches the page for good. The confirm button leads to iGotIt(),
 * whose signal makes the controller close the window and run the callback of the latest show().
 */
#include "app/tutorial/TutorialWindow.h"

#include "app/tutorial/Logging.h"
#include "modules/KivIntroduction/IntroductionViews.h"
#include "modules/KivIntroduction/StepGuide.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <QWindow>

using KivIntroduction::Step;

namespace {
constexpr QSize videoSize(640, 400);

// The pages of the media area.
enum MediaPage { videoPage = 0, stepsPage = 1 };
} // namespace

TutorialViewController::TutorialViewController(QUrl video, QWidget *parent)
    : QWidget(parent)
    , m_media(new QStackedWidget(this))
    , m_note(new QLabel(this))
    , m_confirmButton(new QPushButton(tr("I Got It"), this))
{
    setObjectName(QStringLiteral("tutorialView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 24);
    layout->setSpacing(16);

    auto *title = new QLabel(tr("Welcome to %1").arg(QGuiApplication::applicationDisplayName()), this);
    title->setObjectName(QStringLiteral("tutorialTitle"));
    // Plain text, so that no character of the application's name is read as markup.
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    // The video beside the steps it shows; without a player, the steps with their pictures.
    auto *videoArea = new QWidget(m_media);
    auto *videoLayout = new QHBoxLayout(videoArea);
    videoLayout->setContentsMargins(0, 0, 0, 0);
    videoLayout->setSpacing(24);
    auto *stepList = new KivIntroduction::GroupContainer(20, videoArea);
    stepList->setObjectName(QStringLiteral("tutorialSteps"));
    stepList->setMinimumWidth(300);
    stepList->setMaximumWidth(340);
    auto *stepLayout = new QVBoxLayout(stepList);
    stepLayout->setContentsMargins(0, 0, 0, 0);
    stepLayout->setSpacing(14);
    // These rows take only the texts; the StepGuide below gets the whole steps, pictures included.
    for (const Step &step : steps())
        stepLayout->addWidget(new KivIntroduction::StepRow(step.number, step.title, step.detail, stepList));
    stepLayout->addStretch(1);
    videoLayout->addWidget(stepList);
    m_videoView = new QVideoWidget(videoArea);
    m_videoView->setObjectName(QStringLiteral("videoView"));
    m_videoView->setFixedSize(videoSize);
    m_videoView->setAccessibleName(tr("Introduction video"));
    videoLayout->addWidget(m_videoView, 0, Qt::AlignVCenter);
    // A stacked widget numbers its pages in the order they are added, so this page and the next
    // must keep the order of MediaPage.
    m_media->addWidget(videoArea);
    m_media->addWidget(new KivIntroduction::StepGuide(steps(), m_media));
    m_media->setCurrentIndex(videoPage);
    layout->addWidget(m_media, 1);

    m_note->setObjectName(QStringLiteral("videoNote"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->hide();
    layout->addWidget(m_note);

    m_confirmButton->setObjectName(QStringLiteral("iGotItButton"));
    m_confirmButton->setDefault(true);
    KivIntroduction::styleLargeButton(m_confirmButton, true);
    connect(m_confirmButton, &QPushButton::clicked, this, &TutorialViewController::iGotIt);
    layout->addWidget(m_confirmButton, 0, Qt::AlignHCenter);

    // Asked before a player is made: a media framework without its decoders may fail in
    // making one.
    if (!canDecodeVideo()) {
        // A fallback taken in the constructor emits showingStepsInstead() before a caller can
        // connect to it, so creators must ask isShowingVideo() afterwards.
        showStepsInstead(QStringLiteral("the media framework has no decoders"));
        return;
    }
    m_player = new QMediaPlayer(this);
    if (!m_player->isAvailable()) {
        showStepsInstead(QStringLiteral("no media backend is available"));
        return;
    }
    m_player->setVideoOutput(m_videoView);
    // Both handlers are connected before setSource(), so that a failure raised while the source
    // loads is not missed. One bad video may trigger both; the later call finds m_fellBack set and
    // does nothing.
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &message) {
        showStepsInstead(message);
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia)
            showStepsInstead(QStringLiteral("the video cannot be decoded"));
    });
    // Plays once; nothing repeats it.
    m_player->setSource(video);
    m_player->play();
}

TutorialViewController::~TutorialViewController() = default;

bool TutorialViewController::canDecodeVideo()
{
    // The backends list only some of what they decode (the video's own format may be missing
    // from the list where it plays), but a list without anything means no decoders at all.
    return !QMediaFormat().supportedFileFormats(QMediaFormat::Decode).isEmpty();
}

QUrl TutorialViewController::defaultVideo()
{
    return QUrl(QStringLiteral("qrc:/tutorial/Introduction.webm"));
}

QString TutorialViewController::posterPath()
{
    return QStringLiteral(":/tutorial/Poster.png");
}

// Makes the list anew at each call, with texts in the language then in force. QPixmap needs a
// QGuiApplication, so one must exist before this is called.
QList<Step> TutorialViewController::steps()
{
    return {
        Step {QStringLiteral("1"), tr("Gather a workspace"),
            tr("In the editor, add the files, folders, programs and websites that belong to one task."),
            QPixmap(QStringLiteral(":/tutorial/Editor.png"))},
        Step {QStringLiteral("2"), tr("Start it"),
            tr("Start the workspace from the search window or the status menu: everything marked to run on start opens."),
            QPixmap(QStringLiteral(":/tutorial/Search.png"))},
        Step {QStringLiteral("3"), tr("Find it from anywhere"),
            tr("Press the global shortcut, type a few letters of a name and press Return."),
            QPixmap(QStringLiteral(":/tutorial/Workspace.png"))},
    };
}

// Tells whether the fallback was taken, not whether the player is running: it stays true after the
// video has ended.
bool TutorialViewController::isShowingVideo() const
{
    return !m_fellBack;
}

void TutorialViewController::showStepsInstead(const QString &reason)
{
    if (m_fellBack)
        return;
    // Set before the player is stopped, so that a signal sent from within stop() cannot enter here
    // again. Only the first reason is logged.
    m_fellBack = true;
    qCWarning(lcTutorial).noquote() << "The tutorial video cannot be played:" << reason
                                    << "- the steps are shown with their pictures instead";
    // There is no player yet when the decoder check failed.
    if (m_player)
        m_player->stop();
    m_media->setCurrentIndex(stepsPage);
    m_note->setText(tr("The video cannot be played here; these steps show what it shows."));
    m_note->show();
    Q_EMIT showingStepsInstead();
}

// Stops the player itself, because the controller closes the window but keeps it: otherwise the
// sound could go on behind a hidden window.
void TutorialViewController::iGotIt()
{
    if (m_player)
        m_player->stop();
    Q_EMIT tutorialDidFinish();
}

TutorialWindow::TutorialWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_content(new TutorialViewController(TutorialViewController::defaultVideo(), this))
{
    setObjectName(QStringLiteral("tutorialWindow"));
    setWindowTitle(tr("Welcome to %1").arg(QGuiApplication::applicationDisplayName()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
}

void TutorialWindow::mousePressEvent(QMouseEvent *event)
{
    // The background moves the window, where the window system lets it.
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

TutorialWindowController::TutorialWindowController() = default;
TutorialWindowController::~TutorialWindowController() = default;

TutorialWindow &TutorialWindowController::window()
{
    if (!m_window) {
        m_window = std::make_unique<TutorialWindow>();
        // The window is the connection's context and belongs to this controller, so the captured
        // pointer is not used after the controller is gone.
        QObject::connect(m_window->content(), &TutorialViewController::tutorialDidFinish, m_window.get(), [this] {
            m_window->close();
            // The callback is taken out before it runs: it may call show() with a new one without
            // that being cleared, and a second confirmation finds nothing to run.
            if (std::function<void()> finished = std::exchange(m_finished, {}))
                finished();
        });
    }
    return *m_window;
}

void TutorialWindowController::show(std::function<void()> finished)
{
    // A callback still waiting from an earlier show() is replaced without being run.
    m_finished = std::move(finished);
    TutorialWindow &shown = window();
    // The size must be settled before centring: a window of 1000 x 600 in a free area of 1920 x
    // 1080 at the origin goes to (460, 240).
    shown.adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), shown.size());
        frame.moveCenter(screen->availableGeometry().center());
        shown.move(frame.topLeft());
    }
    shown.show();
    shown.raise();
    shown.activateWindow();
}

std::unique_ptr<TutorialPresenter> makeTutorialPresenter()
{
    return std::make_unique<TutorialWindowController>();
}
