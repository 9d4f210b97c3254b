#pragma once

#include "TypedKindClass.h"
#include "app/model/ActionType.h"
#include "app/model/ActionTypeStore.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/kinds/ActionTypes.h"
#include "app/resources/kinds/ApplicationActionType.h"
#include "app/resources/kinds/EmailActionType.h"
#include "app/resources/kinds/FolderActionType.h"
#include "app/resources/kinds/WebsiteAddressActionType.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

namespace kind_testing {

// Counts the notices a kind object sends its owner.
class RecordingKindDelegate : public QObject, public ActionTypeDelegate
{
public:
    int updates = 0;
    void actionTypeDidUpdate(ActionType &) override { ++updates; }
};

inline QJsonObject parseObject(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The fixture workspaces.json holding resources of all nine kinds, loaded by a workspace store
// of its own from a copy in the test's private folders, with the kinds registered as at
// start-up.
class NineKindsFile
{
public:
    NineKindsFile()
    {
        registerActionTypes();
        const QString folder = testing_support::temporaryRoot() + QStringLiteral("/nine-kinds");
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/workspaces.json");
        QFile::copy(testing_support::fixturePath(QStringLiteral("fixtures/nine-kinds.json")), path);
        QFile original(path);
        original.open(QIODevice::ReadOnly);
        m_original = QJsonDocument::fromJson(original.readAll()).array();
        m_store = std::make_unique<WorkspaceStore>(path);
        m_store->load();
    }

    WorkspaceStore &store() { return *m_store; }

    // The resource with the id among the loaded elements; none when it was not loaded.
    ActionPointer loaded(const QString &id) const
    {
        for (const auto &workspace : m_store->workspaces()) {
            for (const auto &element : workspace->elements()) {
                if (element->id() == id)
                    return std::dynamic_pointer_cast<Action>(element);
            }
        }
        return nullptr;
    }

    // The element with the id as the fixture holds it, and as the store writes it back.
    QJsonObject original(const QString &id) const { return find(m_original, id); }
    QJsonObject written(const QString &id) const { return find(m_store->snapshot(), id); }

private:
    static QJsonObject find(const QJsonArray &workspaces, const QString &id)
    {
        for (const auto &workspace : workspaces) {
            for (const auto &element : workspace.toObject().value(QLatin1String("elements")).toArray()) {
                if (element.toObject().value(QLatin1String("id")).toString() == id)
                    return element.toObject();
            }
        }
        return {};
    }

    QJsonArray m_original;
    std::unique_ptr<WorkspaceStore> m_store;
};

// One resource of the fixture: its id and, when it loads, its kind's dictionary as written back
// (none: the resource is not loaded and is written back exactly as it was read).
struct FixtureCase
{
    const char *id;
    std::optional<const char *> writtenType;
};

inline void expectFixtureOutcomes(const QList<FixtureCase> &cases)
{
    NineKindsFile file;
    for (const FixtureCase &c : cases) {
        const QString id = QString::fromLatin1(c.id);
        SCOPED_TRACE(c.id);
        const QJsonObject written = file.written(id);
        ASSERT_FALSE(written.isEmpty());
        if (!c.writtenType) {
            EXPECT_EQ(file.loaded(id), nullptr);
            EXPECT_EQ(written, file.original(id));
            continue;
        }
        ASSERT_NE(file.loaded(id), nullptr);
        EXPECT_EQ(written.value(QLatin1String("type")).toObject(), parseObject(*c.writtenType));
    }
}

// An application bundle at the path: a folder holding Contents/Info.plist and the program it
// names in Contents/Linux. Answers the path.
inline QString makeBundle(const QString &path)
{
    QDir().mkpath(path + QStringLiteral("/Contents/Linux"));
    QFile plist(path + QStringLiteral("/Contents/Info.plist"));
    plist.open(QIODevice::WriteOnly);
    plist.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>CFBundleExecutable</key><string>program</string>"
                "<key>CFBundleIdentifier</key><string>org.example.bundle</string></dict></plist>\n");
    QFile program(path + QStringLiteral("/Contents/Linux/program"));
    program.open(QIODevice::WriteOnly);
    return path;
}

inline QString makeFolder(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

inline QString makeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("text\n");
    return path;
}

inline QMimeData *uriList(const QList<QByteArray> &entries)
{
    auto *data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), entries.join("\r\n") + "\r\n");
    return data;
}

} // namespace kind_testing
