#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace platform {

// The user's settings: a typed key-value store with a layer of registered defaults.
//
// Values are what QVariant holds for strings, byte arrays, 64-bit integers, doubles,
// Booleans, lists and maps of those; they are kept in a JSON file of our own under
// $XDG_CONFIG_HOME/<bundle identifier>/ with enough type information that every value
// reads back with the type it was written with (an INI file would lose that). Writes are
// atomic. Registered defaults are seen by every read while the user has no value of their
// own, and are never persisted. Other value types are refused (with a line in the log)
// rather than stored in a form that would read back as something else; smaller integer
// types read back as 64-bit integers, float as double, a string list as a list.
//
// A settings file that cannot be read is never silently replaced: the bytes of a damaged one
// are kept (platform::DamagedFile: a copy named "<name>.unreadable-<time>", else the file moved
// aside before it is written over), and one line goes to the log. All members are safe to
// call from any thread.
class UserDefaults : public QObject
{
    Q_OBJECT

public:
    // The store of the program, in the standard location, made on first use (main thread).
    static UserDefaults &standard();

    // The 64-bit integer the store keeps for a value of any integer type; none for other
    // types and for unsigned values beyond the signed range.
    static std::optional<qint64> storedInteger(const QVariant &value);
    // Where the standard store keeps its file: settings.json in the folder named after the
    // bundle identifier under $XDG_CONFIG_HOME.
    static QString standardFilePath();

    // A store kept in the given file (tests, other suites).
    explicit UserDefaults(const QString &filePath, QObject *parent = nullptr);
    ~UserDefaults() override;

    QString filePath() const;

    // The user's value, else the registered default, else an invalid QVariant.
    QVariant value(const QString &key) const;
    // True when the user has a value of their own under the key (defaults do not count).
    bool hasUserValue(const QString &key) const;
    // Stores the value; an invalid QVariant removes the user's value, so that the
    // registered default shows again.
    void setValue(const QString &key, const QVariant &value);
    void removeValue(const QString &key);

    // The type each key's value has, as the store keeps it (QMetaType::Bool, LongLong, Double,
    // QString, QByteArray, QVariantList, QVariantMap); a later declaration of a key replaces the
    // earlier. A user value of another type is taken out now (its key then reads as its default,
    // with a change signalled) and the file's bytes are kept aside before the next write, with
    // one line in the log; later writes of another type are refused, and so are defaults.
    void declareTypes(const QHash<QString, int> &types);
    // The declared type of the key; QMetaType::UnknownType when none is declared.
    int declaredType(const QString &key) const;

    // Adds to the registered defaults (a later registration of a key replaces the earlier).
    void registerDefaults(const QVariantMap &defaults);
    QVariant registeredDefault(const QString &key) const;

    // Writes pending changes to disk now; answers false (and logs) when writing failed.
    // Changes are also written on their own soon after they are made, on the store's
    // thread, and when the store goes away.
    bool synchronize();

    // False when something at the file's path could not be read at all (not a regular file,
    // too large, no permission): the store then works in memory only and never writes over it.
    bool isPersistent() const;

    // What the store found at its file, for telling the user.
    enum class Condition {
        sound, // read whole, or nothing was there yet
        damaged, // damaged (not JSON, or values that do not read or have the wrong type): its
                 // bytes are kept aside (keptCopyPath()), what could be read is used
        unusable, // not a file that can be read (a folder, no permission): memory only
    };
    Condition condition() const;
    // For a damaged file: true when nothing in it could be used (the program starts afresh).
    bool damageLostEverything() const;
    // The keys whose values were set aside (unreadable or of the wrong type), in order.
    QStringList setAsideKeys() const;
    // What is wrong with the file, in words (empty when it is sound).
    QString problem() const;
    // Where the damaged bytes are kept; empty when they are in no copy (yet).
    QString keptCopyPath() const;
    // False while changes live in memory only: the file is unusable, or the last write failed.
    bool canSave() const;

    // Tests only: forgets every value and registered default, in memory and on disk, without
    // notices, so that the next test of the same process starts from an empty store.
    void resetForTesting();

Q_SIGNALS:
    // The effective value of a key changed (user value or default). Emitted on the thread
    // that made the change, once per change, with the effective values before and after;
    // an invalid QVariant stands for "no value".
    void valueChanged(const QString &key, const QVariant &oldValue, const QVariant &newValue);
    // canSave() changed (a write failed, or worked again). Emitted on the thread that wrote.
    void canSaveChanged(bool canSave);

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
