#pragma once

#include "app/model/ActionType.h"
#include "app/model/ActionTypeStore.h"

#include <QJsonObject>

#include <functional>
#include <memory>

// A small resource kind for the model's tests: its target is a text under "target"
// ("" means no target), and it records how it was asked to open.
class TestActionType : public ActionType
{
public:
    static QString kindIdentifier() { return QStringLiteral("test-kind"); }

    QString target;
    // What runAsHidden answers; when set, onEnded is kept for the test to call.
    bool failsToOpen = false;
    int openCount = 0;
    bool lastHidden = false;
    std::function<void()> lastOnEnded;

    QString identifier() const override { return kindIdentifier(); }
    QJsonObject jsonObject() const override
    {
        return QJsonObject {{QLatin1String("identifier"), kindIdentifier()},
            {QLatin1String("target"), target.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(target)}};
    }
    std::shared_ptr<ActionType> copy() const override
    {
        auto copied = std::make_shared<TestActionType>();
        copied->target = target;
        return copied;
    }
    QImage image() const override { return QImage(1, 1, QImage::Format_ARGB32); }
    bool hasResource() const override { return !target.isEmpty(); }
    std::optional<QUrl> fileManagerURL() const override { return std::nullopt; }
    QString paneIdentifier() const override { return QStringLiteral("TestAction"); }
    Result<void> runAsHidden(bool hidden, std::function<void()> onEnded) override
    {
        ++openCount;
        lastHidden = hidden;
        lastOnEnded = std::move(onEnded);
        if (failsToOpen)
            return failure(Error(QStringLiteral("TestActionType"), 1, QStringLiteral("cannot open")));
        return {};
    }

    // A change of the target, as a real kind's setter reports it.
    void setTarget(const QString &newTarget)
    {
        target = newTarget;
        notifyDidUpdate();
    }
    // A change of the stored form that is not announced, as a real kind's refresh of the
    // last path at which it found its file reports it.
    void refreshTarget(const QString &newTarget)
    {
        target = newTarget;
        notifyStoredFormDidChange();
    }
};

// The test kind's descriptor. The model never builds kinds from outside data, so it has no
// MIME data or URL rules.
inline ActionTypeDescriptor testActionTypeDescriptor()
{
    return ActionTypeDescriptor {
        .identifier = TestActionType::kindIdentifier(),
        .name = [] { return QStringLiteral("Test"); },
        .image = [] { return QImage(1, 1, QImage::Format_ARGB32); },
        .make = [] { return std::make_shared<TestActionType>(); },
        .fromJson = [](const QJsonObject &dictionary) -> Result<ActionTypePointer> {
            // "broken": true makes the kind's own reading fail.
            if (dictionary.value(QLatin1String("broken")).toBool())
                return failure(Error(QStringLiteral("TestActionType"), 2, QStringLiteral("broken")));
            auto kind = std::make_shared<TestActionType>();
            kind->target = dictionary.value(QLatin1String("target")).toString();
            return kind;
        },
    };
}

inline void registerTestActionType()
{
    ActionTypeStore::registerActionType(std::make_shared<const ActionTypeClass>(testActionTypeDescriptor()));
}
