#pragma once

#include "modules/KivIntroduction/IntroductionPage.h"

#include <QColor>
#include <QFuture>
#include <QWidget>

#include <functional>
#include <optional>

namespace KivIntroduction {

class CheckmarkView;
class ProgressCircle;

// A page that does one piece of the client's work while the user watches: a spinning circle
// while it runs, a green checkmark when it does not. While the work runs the introduction can
// move neither forward nor back; when it ends the page waits for Continue, or moves on by
// itself. The work runs once per appearance of the page and reports nothing but its end
// (work that can fail handles that itself).
class OperationPage : public IntroductionPage
{
public:
    // Starts the work and answers its end; it may run on another thread.
    using Operation = std::function<QFuture<void>()>;

    OperationPage(QString id, QString title, std::optional<QString> subtitle, std::optional<QColor> background,
        bool moveForwardAutomatically, Operation operation);

    QString id() const override { return m_id; }
    bool showBottomBar() const override { return true; }
    QWidget *makeView(IntroductionModel &model) const override;

    bool moveForwardAutomatically() const { return m_moveForwardAutomatically; }
    void setMoveForwardAutomatically(bool value) { m_moveForwardAutomatically = value; }

private:
    QString m_id;
    QString m_title;
    std::optional<QString> m_subtitle;
    std::optional<QColor> m_background;
    bool m_moveForwardAutomatically;
    Operation m_operation;
};

// One appearance of an operation page.
class OperationPageView : public QWidget
{
    Q_OBJECT
public:
    OperationPageView(IntroductionModel &model, const QString &title, const std::optional<QString> &subtitle,
        bool moveForwardAutomatically, OperationPage::Operation operation, QWidget *parent = nullptr);

    bool isWorking() const { return m_isWorking; }
    bool isDone() const { return m_isDone; }

Q_SIGNALS:
    void workFinished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void appear();
    void finishWork();
    void showStatus();

    QPointer<IntroductionModel> m_model;
    bool m_moveForwardAutomatically;
    OperationPage::Operation m_operation;
    ProgressCircle *m_progress;
    CheckmarkView *m_checkmark;
    bool m_isWorking = false;
    bool m_isDone = false;
    bool m_didAppear = false;
};

} // namespace KivIntroduction
