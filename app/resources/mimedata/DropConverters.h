#pragma once

#include "app/model/Action.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ActionType;

// A replacement of a freshly built resource's kind by a more useful one: a saved web link
// file becomes the web address it holds, and so on. A conversion keeps the resource object
// (identifier, name, launch settings) and gives it a new kind object. Main thread.
class DropConverter
{
public:
    virtual ~DropConverter() = default;
    // Whether this converter is the one for the resource.
    virtual bool canConvert(const Action &action) const = 0;
    // Replaces the resource's kind; false, with the resource unchanged, when the conversion
    // cannot be made after all (an unreadable file, a missing key...).
    virtual bool convert(Action &action) const = 0;
};

// A file resource of a saved web link (".webloc", exact case): its property list's "URL".
class WebsiteDropConverter final : public DropConverter
{
public:
    bool canConvert(const Action &action) const override;
    bool convert(Action &action) const override;
    // The address stored in the link file the kind names; none for another kind, a file
    // that does not read as a property-list dictionary, or no "URL" text that parses.
    static std::optional<QUrl> weblocURL(const ActionType &kind);
};

// A file resource of an online document's shortcut file (".gdoc", ".gsheet", ".gform",
// ".gslides", exact case): the document's web address from the file's JSON "doc_id".
class GoogleDocsDropConverter final : public DropConverter
{
public:
    bool canConvert(const Action &action) const override;
    bool convert(Action &action) const override;
    // "https://<host>/"
    static QString documentServicePrefix();
};

// A website resource of the project-management web application, while its desktop
// application is installed: the same address under the desktop application's own scheme.
class BasecampDropConverter final : public DropConverter
{
public:
    // Whether the desktop application is installed: its desktop entry
    // ("<applicationId>.desktop") or a handler of its URL scheme.
    using InstalledCheck = std::function<bool(const QString &applicationId)>;

    explicit BasecampDropConverter(QString applicationId, InstalledCheck isInstalled = {});

    bool canConvert(const Action &action) const override;
    bool convert(Action &action) const override;

    const QString &applicationId() const { return m_applicationId; }
    // "https://<host>/": the web application's addresses.
    static QString webApplicationPrefix();
    static QString defaultApplicationId() { return QStringLiteral("com.basecamp.basecamp3"); }

private:
    bool isInstalled() const;

    QString m_applicationId;
    InstalledCheck m_isInstalled;
};

// The converters of the run, in the order in which they are asked (the first that can
// convert a resource is the only one that tries).
class DropConverterStore
{
public:
    using Converters = std::vector<std::shared_ptr<const DropConverter>>;

    // The website, online-document and project-management converters.
    DropConverterStore();
    explicit DropConverterStore(Converters converters);

    // The application's store.
    static DropConverterStore &shared();

    const Converters &converters() const { return m_converters; }
    void setConverters(Converters converters) { m_converters = std::move(converters); }

private:
    Converters m_converters;
};

// Applies a store's converters to built resources.
class DropConverterController
{
public:
    explicit DropConverterController(const DropConverterStore &store = DropConverterStore::shared());

    // The resource, converted by the first converter that can, or unchanged.
    ActionPointer convert(ActionPointer action) const;
    // Each of the resources, same length and order.
    QList<ActionPointer> convert(QList<ActionPointer> actions) const;

private:
    const DropConverterStore &m_store;
};
