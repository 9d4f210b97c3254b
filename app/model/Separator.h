#pragma once

#include "app/model/WeakDelegate.h"
#include "app/model/WorkspaceDelegates.h"
#include "app/model/WorkspaceElement.h"

// A titled divider in a workspace's list. Its id is fresh for every object and never
// stored, so nothing may look a separator up by id across a reload.
class Separator : public WorkspaceElement
{
    Q_OBJECT

public:
    explicit Separator(const QString &title);
    ~Separator() override;

    static QString elementTypeIdentifier() { return QStringLiteral("separator"); }
    // "title" is a required text; every other key but "identifier" is kept as read and
    // written back (copies keep them too).
    static Result<std::shared_ptr<Separator>> fromJson(const QJsonObject &dictionary);

    QString id() const override { return m_id; }
    QString elementIdentifier() const override { return elementTypeIdentifier(); }
    QJsonObject jsonObject() const override;
    WorkspaceElementPointer copyElement() const override;
    QUrl previewItemURL() const override { return {}; }
    QString previewItemTitle() const override;

    QString title() const { return m_title; }
    // Tells the owner (the workspace) with the key "title" when the text changed.
    void setTitle(const QString &title);

    SeparatorDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(SeparatorDelegate *delegate) { m_delegate.set(delegate); }

private:
    WeakDelegate<SeparatorDelegate> m_delegate;
    const QString m_id;
    QString m_title;
    QJsonObject m_unknownJsonKeys;
};
