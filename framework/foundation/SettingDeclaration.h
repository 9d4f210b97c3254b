#pragma once

#include "platform/UserDefaults.h"

#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QVariant>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// One setting, declared once: the name the settings file keeps it by, the type of its value,
// its default and, where a settings page shows it, its label (and the line that explains it).
// A family of settings is one constexpr table of these beside its key enumeration; the
// enumeration's raw values (rawValueTableOf), the store's declared types and its registered
// defaults (registerSettings) all come from that table, and pages, controllers and the
// program read a setting through it (Setting), never through a name and a default of their own:
//
//     enum class Key { sounds, sorting };
//     inline constexpr std::array keyDeclarations {
//         SettingDeclaration<Key>::boolean(Key::sounds, "enableSounds", true).labelled(QT_TRANSLATE_NOOP("Settings", "Play sound")),
//         SettingDeclaration<Key>::integer(Key::sorting, "sorting", 0)};
//     constexpr auto rawValueTable(Key) { return rawValueTableOf(keyDeclarations); }
//
// Labels and comments are source texts of the translation context "Settings".
//
// A setting is declared in the lowest layer that reads it (the model's table, the resource
// kinds'); a family of a layer above that reads it too has a row made from that declaration
// (sameAs), so its name, type, default and label are still written once.
template<typename K>
struct SettingDeclaration
{
    static_assert(std::is_enum_v<K>);

    enum class DefaultKind {
        none, // nothing is registered: a read finds no value until one is written
        fixed, // the value below, of the declared type
        computed, // found when the defaults are registered (what the desktop offers); may be none
    };

    K key {};
    const char *name = nullptr;
    // The QMetaType id of the stored value; UnknownType for a name kept only for old files.
    int type = QMetaType::UnknownType;
    DefaultKind defaultKind = DefaultKind::none;
    bool boolDefault = false;
    qint64 integerDefault = 0;
    double numberDefault = 0;
    // A number of either kind the file may keep (an integer or a double): no type is declared
    // to the store, and a read takes any value that is a number.
    bool anyNumber = false;
    // A row made from another family's declaration (sameAs): that family's table registers it.
    bool declaredElsewhere = false;
    const char *textDefault = nullptr;
    QVariant (*computeDefault)() = nullptr;
    const char *label = nullptr;
    const char *comment = nullptr;

    static constexpr SettingDeclaration untyped(K key, const char *name) { return {key, name}; }
    static constexpr SettingDeclaration boolean(K key, const char *name, bool fallback)
    {
        SettingDeclaration d {key, name, QMetaType::Bool, DefaultKind::fixed};
        d.boolDefault = fallback;
        return d;
    }
    static constexpr SettingDeclaration integer(K key, const char *name, std::optional<qint64> fallback = std::nullopt)
    {
        SettingDeclaration d {key, name, QMetaType::LongLong, fallback ? DefaultKind::fixed : DefaultKind::none};
        d.integerDefault = fallback.value_or(0);
        return d;
    }
    // A number stored as an integer or a double (settings that tests and experts tune by hand).
    static constexpr SettingDeclaration number(K key, const char *name, double fallback)
    {
        SettingDeclaration d {key, name, QMetaType::Double, DefaultKind::fixed};
        d.numberDefault = fallback;
        d.anyNumber = true;
        return d;
    }
    // Text with a fixed default, or none (nullptr).
    static constexpr SettingDeclaration text(K key, const char *name, const char *fallback = nullptr)
    {
        SettingDeclaration d {key, name, QMetaType::QString, fallback ? DefaultKind::fixed : DefaultKind::none};
        d.textDefault = fallback;
        return d;
    }
    static constexpr SettingDeclaration data(K key, const char *name) { return {key, name, QMetaType::QByteArray}; }
    static constexpr SettingDeclaration dictionary(K key, const char *name)
    {
        return {key, name, QMetaType::QVariantMap};
    }

    // The setting another family declares, as a row of this one (under this family's key).
    template<typename Other>
    static constexpr SettingDeclaration sameAs(K key, const SettingDeclaration<Other> &other)
    {
        SettingDeclaration d {key, other.name, other.type, static_cast<DefaultKind>(other.defaultKind)};
        d.boolDefault = other.boolDefault;
        d.integerDefault = other.integerDefault;
        d.numberDefault = other.numberDefault;
        d.anyNumber = other.anyNumber;
        d.textDefault = other.textDefault;
        d.computeDefault = other.computeDefault;
        d.label = other.label;
        d.comment = other.comment;
        d.declaredElsewhere = true;
        return d;
    }

    // The default is found at registration: `compute` answers it, or an invalid QVariant for none.
    constexpr SettingDeclaration computed(QVariant (*compute)()) const
    {
        SettingDeclaration d = *this;
        d.defaultKind = DefaultKind::computed;
        d.computeDefault = compute;
        return d;
    }
    constexpr SettingDeclaration labelled(const char *text) const
    {
        SettingDeclaration d = *this;
        d.label = text;
        return d;
    }
    constexpr SettingDeclaration explained(const char *text) const
    {
        SettingDeclaration d = *this;
        d.comment = text;
        return d;
    }

    // The stored name, for a listener that compares the names of changed settings.
    QString storedName() const { return QString::fromUtf8(name); }

    // The fixed default as the store keeps it; invalid for none and for a computed one.
    QVariant fixedDefault() const
    {
        if (defaultKind != DefaultKind::fixed)
            return {};
        switch (type) {
        case QMetaType::Bool:
            return boolDefault;
        case QMetaType::LongLong:
            return integerDefault;
        case QMetaType::Double:
            return numberDefault;
        case QMetaType::QString:
            return QString::fromUtf8(textDefault);
        default:
            return {};
        }
    }
    // The default registered for the setting: the fixed one, or the computed one now.
    QVariant registeredDefault() const
    {
        if (defaultKind == DefaultKind::computed)
            return computeDefault ? computeDefault() : QVariant();
        return fixedDefault();
    }
};

// The enumeration's raw values, from its table of declarations.
template<typename K, std::size_t N>
constexpr std::array<std::pair<K, const char *>, N> rawValueTableOf(const std::array<SettingDeclaration<K>, N> &table)
{
    std::array<std::pair<K, const char *>, N> pairs {};
    for (std::size_t i = 0; i < N; ++i)
        pairs[i] = {table[i].key, table[i].name};
    return pairs;
}

// True when row i declares case i, for every case: a table that can be indexed by its key
// and that misses none (checked where the table is declared, with static_assert).
template<typename K, std::size_t N>
constexpr bool declaresEveryCaseInOrder(const std::array<SettingDeclaration<K>, N> &table)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(table[i].key) != i || table[i].name == nullptr)
            return false;
    }
    return true;
}

// Declares the type of every setting of the table to the store (a value of another type then
// counts as absent, for every reader) and registers the defaults of those that have one. Rows
// made from another family's declarations are left to that family's table, so that a default
// the desktop is asked for is found once.
template<typename K, std::size_t N>
void registerSettings(platform::UserDefaults &store, const std::array<SettingDeclaration<K>, N> &table)
{
    // Types first: a value of the wrong type from the file is out before any default shows.
    QHash<QString, int> types;
    for (const SettingDeclaration<K> &declaration : table) {
        if (declaration.type != QMetaType::UnknownType && !declaration.anyNumber && !declaration.declaredElsewhere)
            types.insert(QString::fromUtf8(declaration.name), declaration.type);
    }
    store.declareTypes(types);
    QVariantMap defaults;
    for (const SettingDeclaration<K> &declaration : table) {
        if (declaration.declaredElsewhere)
            continue;
        if (const QVariant value = declaration.registeredDefault(); value.isValid())
            defaults.insert(QString::fromUtf8(declaration.name), value);
    }
    store.registerDefaults(defaults);
}

// A declared setting in a store: what pages, controllers and the program read and write.
// Reads give the user's value when it has the declared type, else the registered default,
// else the declaration's fixed default (so a store whose defaults were not registered yet
// still reads as the program would); an invalid QVariant when there is none.
class Setting
{
public:
    template<typename K>
    explicit Setting(const SettingDeclaration<K> &declaration,
        platform::UserDefaults &store = platform::UserDefaults::standard())
        : m_name(QString::fromUtf8(declaration.name))
        , m_type(declaration.type)
        , m_anyNumber(declaration.anyNumber)
        , m_fixedDefault(declaration.fixedDefault())
        , m_label(declaration.label)
        , m_comment(declaration.comment)
        , m_store(&store)
    { }

    const QString &name() const { return m_name; }
    int type() const { return m_type; }
    platform::UserDefaults &store() const { return *m_store; }
    // The translated label and comment; empty when the declaration has none.
    QString label() const;
    std::optional<QString> comment() const;

    QVariant value() const;
    // False when absent.
    bool toBool() const { return value().toBool(); }
    // None when absent.
    std::optional<qint64> toInteger() const;
    std::optional<QString> toText() const;
    // None when absent (a number setting reads an integer as a double too).
    std::optional<double> toNumber() const;
    bool hasUserValue() const { return m_store->hasUserValue(m_name); }

    // Stores the value; an invalid QVariant removes the user's value (the default shows again).
    void setValue(const QVariant &value) const { m_store->setValue(m_name, value); }
    void reset() const { m_store->removeValue(m_name); }

    // Calls `changed` with the setting's value (as value() reads it) after each change, on the
    // context's thread, while the context lives.
    QMetaObject::Connection onChange(const QObject *context, std::function<void(const QVariant &value)> changed) const;

private:
    bool hasItsType(const QVariant &value) const;

    QString m_name;
    int m_type;
    bool m_anyNumber;
    QVariant m_fixedDefault;
    const char *m_label;
    const char *m_comment;
    platform::UserDefaults *m_store;
};
