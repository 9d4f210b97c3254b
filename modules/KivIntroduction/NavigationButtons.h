#pragma once

#include <QPointer>
#include <QPushButton>

namespace KivIntroduction {

class IntroductionModel;

// The four navigation buttons of an introduction, acting on its model. Continue and Go Back
// follow the model's canGoNext and canGoBack; Finish and Finish Now are never disabled by
// themselves (the introduction view disables Finish while the model cannot finish). Both
// finishing buttons record the introduction as shown, then close it. Main thread only.
class NavigationButton : public QPushButton
{
    Q_OBJECT
public:
    enum class Kind { continueButton, goBack, finish, finishNow };

    // Without a title, the kind's own ("Continue", "Go Back", "Finish", "Finish Now").
    NavigationButton(Kind kind, IntroductionModel &model, const QString &title = {}, QWidget *parent = nullptr);
    Kind kind() const { return m_kind; }
    static QString defaultTitle(Kind kind);

private:
    void act();
    void followModel();

    Kind m_kind;
    QPointer<IntroductionModel> m_model;
};

// The four buttons by name; without a title each shows its own.
class ContinueButton : public NavigationButton
{
    Q_OBJECT
public:
    explicit ContinueButton(IntroductionModel &model, const QString &title = {}, QWidget *parent = nullptr)
        : NavigationButton(Kind::continueButton, model, title, parent)
    {
    }
};

class GoBackButton : public NavigationButton
{
    Q_OBJECT
public:
    explicit GoBackButton(IntroductionModel &model, const QString &title = {}, QWidget *parent = nullptr)
        : NavigationButton(Kind::goBack, model, title, parent)
    {
    }
};

class FinishButton : public NavigationButton
{
    Q_OBJECT
public:
    explicit FinishButton(IntroductionModel &model, const QString &title = {}, QWidget *parent = nullptr)
        : NavigationButton(Kind::finish, model, title, parent)
    {
    }
};

// Offered to clients' pages; no page of the module uses it.
class FinishNowButton : public NavigationButton
{
    Q_OBJECT
public:
    explicit FinishNowButton(IntroductionModel &model, const QString &title = {}, QWidget *parent = nullptr)
        : NavigationButton(Kind::finishNow, model, title, parent)
    {
    }
};

} // namespace KivIntroduction
