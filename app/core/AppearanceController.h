#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPalette>
#include <QVariant>

#include <array>
#include <optional>
#include <utility>

namespace platform {
class UserDefaults;
}

// The user's choice of look, kept as text in the setting "appearance".
enum class Appearance { System, Light, Dark };

constexpr auto rawValueTable(Appearance)
{
    return std::array {std::pair {Appearance::System, "system"}, std::pair {Appearance::Light, "light"},
        std::pair {Appearance::Dark, "dark"}};
}

// Applies the user's choice of a light, a dark or the system's look to the whole
// application, and again whenever the setting changes.
//
// Qt 6.4 has no colour-scheme switch of its own: "light" and "dark" install our own
// palettes on the application (every widget follows at once), and the system's look is the
// application's palette reset, so that the platform theme's palette shows through and its
// own changes keep arriving. Main thread only.
class AppearanceController : public QObject
{
    Q_OBJECT

public:
    // The one controller of the program, over the standard settings; made on first use.
    static AppearanceController &shared();

    explicit AppearanceController(platform::UserDefaults &defaults, QObject *parent = nullptr);
    ~AppearanceController() override;

    // Start-up: follow later changes of the setting. Calling it twice observes once.
    void observeAppearance();
    void stopObserving();
    bool isObserving() const;

    // Reads the setting and gives the application the palette it asks for.
    void applyAppearance();

    // The look the application set for itself by the last application: none while it
    // follows the system (also before the first).
    std::optional<Appearance> applicationAppearance() const { return m_applicationAppearance; }

    // What a stored value of the setting means: "light" and "dark" those looks, anything
    // else (no value, "system", another text or type) the system's.
    static Appearance appearanceFromSetting(const QVariant &stored);

    // Whether the application is drawn dark at the moment, whichever way it came to be.
    static bool isDarkAppearance();
    static bool isDark(const QPalette &palette);

    static QPalette lightPalette();
    static QPalette darkPalette();

private:
    void settingChanged(const QString &key, const QVariant &oldValue, const QVariant &newValue);

    platform::UserDefaults *m_defaults;
    QMetaObject::Connection m_observation;
    std::optional<Appearance> m_applicationAppearance;
};
