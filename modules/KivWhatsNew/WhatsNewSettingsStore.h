#pragma once

#include <QString>

namespace platform {
class UserDefaults;
}

namespace KivWhatsNew {

// Remembers for which application versions the notes were seen.
class WhatsNewSettingsStore
{
public:
    virtual ~WhatsNewSettingsStore() = default;
    virtual bool didDisplay(const QString &version) const = 0;
    virtual void setDidDisplay(const QString &version) = 0;
};

// One Boolean setting per version text, "<prefix>-DidDisplay-<version>"; never removed.
class UserDefaultsSettingsStore : public WhatsNewSettingsStore
{
public:
    explicit UserDefaultsSettingsStore(QString prefix = QStringLiteral("WhatsNew"), platform::UserDefaults *store = nullptr);

    QString key(const QString &version) const;
    bool didDisplay(const QString &version) const override;
    void setDidDisplay(const QString &version) override;

private:
    platform::UserDefaults &store() const;

    QString m_prefix;
    platform::UserDefaults *m_store;
};

} // namespace KivWhatsNew
