/*
 * Answers from the stored settings whether to offer the introduction and whether the licence was
 * accepted. The display checkers are asked on demand, and the default one reads the key that
 * markAsDisplayed() writes. The licence checker instead keeps a copy of its flag, refreshes it
 * after settings change and signals when it differs.
 */
#include "modules/KivIntroduction/ShouldDisplayIntroductionChecker.h"

#include "framework/foundation/FrameworkDefaultsKey.h"
#include "modules/KivUtilities/UpdateDetector.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QThread>

namespace KivIntroduction {

namespace {
void assertMainThread()
{
    // Needs the application object to exist already, since its thread is the one compared with.
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
}
} // namespace

bool AlwaysShouldDisplayChecker::shouldDisplay() const
{
    assertMainThread();
    return true;
}

DefaultShouldDisplayChecker::DefaultShouldDisplayChecker(
    QString didDisplayUserDefaultsKey, const KivUtilities::UpdateDetector *updateDetector)
    : m_didDisplayUserDefaultsKey(std::move(didDisplayUserDefaultsKey))
    , m_updateDetector(updateDetector)
{
    // With false registered, a key that was never written reads as not yet displayed.
    platform::UserDefaults::standard().registerDefaults({{m_didDisplayUserDefaultsKey, false}});
}

bool DefaultShouldDisplayChecker::shouldDisplay() const
{
    assertMainThread();
    // An installation updated from an earlier version already knows the program.
    if (m_updateDetector && m_updateDetector->isUpdate(QStringLiteral("1.0")))
        return false;
    return !platform::UserDefaults::standard().value(m_didDisplayUserDefaultsKey).toBool();
}

void DefaultShouldDisplayChecker::markAsDisplayed()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setValue(m_didDisplayUserDefaultsKey, true);
    defaults.synchronize();
}

QString LicenseAgreementChecker::didAcceptLicenseKey()
{
    return FrameworkDefaults::declaration(FrameworkDefaultsKey::didAcceptLicense).storedName();
}

bool LicenseAgreementChecker::storedAcceptance()
{
    return FrameworkDefaults::setting(FrameworkDefaultsKey::didAcceptLicense).toBool();
}

LicenseAgreementChecker::LicenseAgreementChecker(QObject *parent)
    : QObject(parent)
{
    // Read again after any change, one turn of the event loop later, as the settings tell
    // about every change alike.
    connect(&platform::UserDefaults::standard(), &platform::UserDefaults::valueChanged, this, [this] {
        QMetaObject::invokeMethod(this, [this] { setAccepted(storedAcceptance()); }, Qt::QueuedConnection);
    });
    // Read directly, so isAccepted() is right as soon as the object exists; no one can be
    // connected to the signal yet.
    setAccepted(storedAcceptance());
}

void LicenseAgreementChecker::setAccepted(bool accepted)
{
    // Changes to other settings end here, as the flag reads the same and no signal is due.
    if (m_isAccepted == accepted)
        return;
    // Stored before the signal, so a slot that calls isAccepted() sees the new value.
    m_isAccepted = accepted;
    Q_EMIT isAcceptedChanged(accepted);
}

} // namespace KivIntroduction
