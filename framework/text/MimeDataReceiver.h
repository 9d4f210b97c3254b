#pragma once

#include "framework/text/AttributedString.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class KivTextView;
class QMimeData;
class StringFilterController;

// Where arriving text goes: the receiving view and the caret's line (attachments as their
// text). No view when the view has no line at the caret.
struct TextViewContext
{
    QPointer<KivTextView> textView;
    QString currentLine;
};

// One kind of pasted or dropped data, read as text for a view.
class MimeDataReceiver
{
public:
    virtual ~MimeDataReceiver();
    // The MIME types it reads.
    virtual QStringList mimeTypes() const = 0;
    // What a drop of this data would do (Qt::IgnoreAction when the receiver cannot read it).
    virtual Qt::DropAction dragOperationForData(const QMimeData &data) const = 0;
    virtual std::optional<QString> stringFromData(
        const QMimeData &data, const std::optional<TextViewContext> &context) const = 0;
    virtual std::optional<AttributedString> attributedStringFromData(
        const QMimeData &data, const std::optional<TextViewContext> &context) const = 0;
};

// The receivers of pasted and dropped data, tried in order: the first that can read the data
// and answers wins. The owner keeps it; views hold it weakly.
class MimeDataReceiverController : public QObject
{
    Q_OBJECT

public:
    explicit MimeDataReceiverController(
        QList<std::shared_ptr<MimeDataReceiver>> receivers = {}, QObject *parent = nullptr);

    const QList<std::shared_ptr<MimeDataReceiver>> &receivers() const { return m_receivers; }
    void setReceivers(QList<std::shared_ptr<MimeDataReceiver>> receivers) { m_receivers = std::move(receivers); }
    void add(std::shared_ptr<MimeDataReceiver> receiver);
    // Every type at least one receiver reads, each once.
    QStringList mimeTypes() const;
    std::optional<QString> text(const QMimeData &data, const std::optional<TextViewContext> &context) const;
    std::optional<AttributedString> attributedString(
        const QMimeData &data, const std::optional<TextViewContext> &context) const;
    // The first receiver's drop action that is not Qt::IgnoreAction.
    Qt::DropAction dragOperation(const QMimeData &data) const;

private:
    QList<std::shared_ptr<MimeDataReceiver>> m_receivers;
};

// Turns one text into another on its way into a view.
class StringFilter
{
public:
    virtual ~StringFilter();
    virtual QString filter(const QString &string, const std::optional<TextViewContext> &context) const = 0;
};

// Filters applied in order, each to the previous result.
class StringFilterController : public QObject
{
    Q_OBJECT

public:
    explicit StringFilterController(QList<std::shared_ptr<StringFilter>> filters = {}, QObject *parent = nullptr);
    const QList<std::shared_ptr<StringFilter>> &filters() const { return m_filters; }
    void setFilters(QList<std::shared_ptr<StringFilter>> filters) { m_filters = std::move(filters); }
    QString filter(const QString &string, const std::optional<TextViewContext> &context) const;

private:
    QList<std::shared_ptr<StringFilter>> m_filters;
};

// Removes the indentation all lines share.
class IndentionTrimmingStringFilter : public StringFilter
{
public:
    QString filter(const QString &string, const std::optional<TextViewContext> &context) const override;
};

// Removes line breaks at the start and at the end.
class NewLinesTrimmingStringFilter : public StringFilter
{
public:
    QString filter(const QString &string, const std::optional<TextViewContext> &context) const override;
};

// Plain text, through the filters of its filter controller while that exists.
class TextMimeDataReceiver : public MimeDataReceiver
{
public:
    explicit TextMimeDataReceiver(StringFilterController *filterController = nullptr);
    StringFilterController *filterController() const { return m_filterController; }
    void setFilterController(StringFilterController *controller) { m_filterController = controller; }

    QStringList mimeTypes() const override;
    Qt::DropAction dragOperationForData(const QMimeData &data) const override;
    std::optional<QString> stringFromData(
        const QMimeData &data, const std::optional<TextViewContext> &context) const override;
    std::optional<AttributedString> attributedStringFromData(
        const QMimeData &data, const std::optional<TextViewContext> &context) const override;

private:
    QPointer<StringFilterController> m_filterController;
};

// Links and files: the address as text, or as attributed text the title linked to the address.
class URLMimeDataReceiver : public MimeDataReceiver
{
public:
    QStringList mimeTypes() const override;
    Qt::DropAction dragOperationForData(const QMimeData &data) const override;
    std::optional<QString> stringFromData(
        const QMimeData &data, const std::optional<TextViewContext> &context) const override;
    std::optional<AttributedString> attributedStringFromData(
        const QMimeData &data, const std::optional<TextViewContext> &context) const override;
};
