#pragma once

#include <QObject>
#include <QString>

namespace KivUtilities {
class UpdateDetector;
}

namespace KivIntroduction {

// Decides whether the introduction is offered at all, and records that it was shown to the
// end. Main thread only.
class ShouldDisplayIntroductionChecker
{
public:
    virtual ~ShouldDisplayIntroductionChecker() = default;
    virtual bool shouldDisplay() const = 0;
    virtual void markAsDisplayed() = 0;
};

// Shows the introduction every time it is asked.
class AlwaysShouldDisplayChecker : public ShouldDisplayIntroductionChecker
{
public:
    bool shouldDisplay() const override;
    void markAsDisplayed() override { }
};

// Shows the introduction once per installation: until the key under which it records the
// showing holds true. With an update detector, an installation that was updated from an
// earlier version (or whose first version was never recorded) is never shown it.
class DefaultShouldDisplayChecker : public ShouldDisplayIntroductionChecker
{
public:
    // Registers false as the key's default. The detector, when given, outlives the checker.
    explicit DefaultShouldDisplayChecker(
        QString didDisplayUserDefaultsKey, const KivUtilities::UpdateDetector *updateDetector = nullptr);

    const QString &didDisplayUserDefaultsKey() const { return m_didDisplayUserDefaultsKey; }
    bool shouldDisplay() const override;
    // Stores true under the key and writes the settings out at once.
    void markAsDisplayed() override;

private:
    QString m_didDisplayUserDefaultsKey;
    const KivUtilities::UpdateDetector *m_updateDetector;
};

// Follows whether the user accepted the licence agreement: the one stored flag that the
// licence page writes and the program's own licence window reads. A change of any setting
// makes it read the flag again on the next turn of the event loop.
class LicenseAgreementChecker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isAccepted READ isAccepted NOTIFY isAcceptedChanged)

public:
    // The name of the setting (FrameworkDefaultsKey::didAcceptLicense).
    static QString didAcceptLicenseKey();
    // The stored answer: true only for a stored true.
    static bool storedAcceptance();

    explicit LicenseAgreementChecker(QObject *parent = nullptr);
    bool isAccepted() const { return m_isAccepted; }

Q_SIGNALS:
    void isAcceptedChanged(bool accepted);

private:
    void setAccepted(bool accepted);
    bool m_isAccepted = false;
};

} // namespace KivIntroduction
