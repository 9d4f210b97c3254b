#pragma once

#include "app/model/Action.h"

#include <QList>
#include <QUrl>

#include <expected>
#include <memory>
#include <vector>

class QMimeData;

// Why MIME data gave no resource: the program's own resource data is on it but does not
// read back (another process's, damaged), or nothing on it fits any resource kind. Callers
// refuse the drop; the text is never shown.
enum class MimeDataActionBuilderError { dragAndDrop = 0, wrongUrl = 1 };

QString errorDomain(MimeDataActionBuilderError);
QString localizedDescription(MimeDataActionBuilderError error);

using MimeDataActions = std::expected<QList<ActionPointer>, MimeDataActionBuilderError>;

// One way of turning MIME data (drag data, the clipboard) into resources. An empty list
// means the builder does not apply and the next one is asked.
class MimeDataActionBuilder
{
public:
    explicit MimeDataActionBuilder(const QMimeData &mimeData)
        : m_mimeData(mimeData)
    {
    }
    virtual ~MimeDataActionBuilder() = default;
    virtual MimeDataActions buildActions() const = 0;

protected:
    const QMimeData &m_mimeData;
};

// A resource dragged out of the editor's own resource list (DraggedResource): the same
// resource again, with its identifier.
class InternalMimeDataActionBuilder final : public MimeDataActionBuilder
{
public:
    using MimeDataActionBuilder::MimeDataActionBuilder;
    MimeDataActions buildActions() const override;
};

// Two or more URLs (files, folders, applications dropped from a file manager): one resource
// per URL that the kinds taking dropped files accept, in the data's order; others are skipped.
class MultipleExternalMimeDataActionBuilder final : public MimeDataActionBuilder
{
public:
    using MimeDataActionBuilder::MimeDataActionBuilder;
    MimeDataActions buildActions() const override;
    QList<QUrl> urls() const;
};

// One resource of the first kind, in the registry's order, that accepts the whole of the data,
// named with the proposed title that came with the data (even an empty one), else the kind's.
class SingularExternalMimeDataActionBuilder final : public MimeDataActionBuilder
{
public:
    using MimeDataActionBuilder::MimeDataActionBuilder;
    MimeDataActions buildActions() const override;
};

// Tries the internal, the multiple and the singular builder in this order for one drop or
// paste: the first error ends the tries, the first non-empty list is passed through the drop
// converters and answered. New resources get a fresh identifier, are enabled, not hidden, and
// run on start when "resourcesAreAutomaticallyByDefault" is on. Main thread.
class MimeDataActionBuilderController
{
public:
    explicit MimeDataActionBuilderController(const QMimeData &mimeData);
    MimeDataActions buildActions() const;

private:
    const QMimeData &m_mimeData;
};
