#pragma once

#include "app/model/Action.h"

#include <QList>
#include <QUrl>

#include <expected>
#include <memory>
#include <vector>

class QMimeData;

// Why a pasteboard gave no resource: the program's own resource data is on it but does not
// read back (another process's, damaged), or nothing on it fits any resource kind. Callers
// refuse the drop; the text is never shown.
enum class PasteboardActionBuilderError { dragAndDrop = 0, wrongUrl = 1 };

QString errorDomain(PasteboardActionBuilderError);
QString localizedDescription(PasteboardActionBuilderError error);

using PasteboardActions = std::expected<QList<ActionPointer>, PasteboardActionBuilderError>;

// One way of turning a pasteboard (drag data, the clipboard) into resources. An empty list
// means the builder does not apply and the next one is asked.
class PasteboardActionBuilder
{
public:
    explicit PasteboardActionBuilder(const QMimeData &pasteboard)
        : m_pasteboard(pasteboard)
    {
    }
    virtual ~PasteboardActionBuilder() = default;
    virtual PasteboardActions buildActions() const = 0;

protected:
    const QMimeData &m_pasteboard;
};

// A resource dragged out of the editor's own resource list (DraggedResource): the same
// resource again, with its identifier.
class InternalPasteboardActionBuilder final : public PasteboardActionBuilder
{
public:
    using PasteboardActionBuilder::PasteboardActionBuilder;
    PasteboardActions buildActions() const override;
};

// Two or more URLs (files, folders, applications dropped from a file manager): one resource
// per URL that the kinds taking dropped files accept, in pasteboard order; others are skipped.
class MultipleExternalPasteboardActionBuilder final : public PasteboardActionBuilder
{
public:
    using PasteboardActionBuilder::PasteboardActionBuilder;
    PasteboardActions buildActions() const override;
    QList<QUrl> urls() const;
};

// One resource of the first kind, in the registry's order, that accepts the whole pasteboard,
// named with the proposed title that came with the data (even an empty one), else the kind's.
class SingularExternalPasteboardActionBuilder final : public PasteboardActionBuilder
{
public:
    using PasteboardActionBuilder::PasteboardActionBuilder;
    PasteboardActions buildActions() const override;
};

// Tries the internal, the multiple and the singular builder in this order for one drop or
// paste: the first error ends the tries, the first non-empty list is passed through the drop
// converters and answered. New resources get a fresh identifier, are enabled, not hidden, and
// run on start when "resourcesAreAutomaticallyByDefault" is on. Main thread.
class PasteboardActionBuilderController
{
public:
    explicit PasteboardActionBuilderController(const QMimeData &pasteboard);
    PasteboardActions buildActions() const;

private:
    const QMimeData &m_pasteboard;
};
