#include "framework/text/PasteboardDataReceiver.h"

#include "framework/foundation/StringExtensions.h"

#include <QMimeData>
#include <QUrl>

PasteboardDataReceiver::~PasteboardDataReceiver() = default;
StringFilter::~StringFilter() = default;

PasteboardDataReceiverController::PasteboardDataReceiverController(
    QList<std::shared_ptr<PasteboardDataReceiver>> receivers, QObject *parent)
    : QObject(parent)
{
    for (std::shared_ptr<PasteboardDataReceiver> &receiver : receivers)
        add(std::move(receiver));
}

void PasteboardDataReceiverController::add(std::shared_ptr<PasteboardDataReceiver> receiver)
{
    if (receiver)
        m_receivers.append(std::move(receiver));
}

QStringList PasteboardDataReceiverController::pasteboardTypes() const
{
    QStringList types;
    for (const std::shared_ptr<PasteboardDataReceiver> &receiver : m_receivers) {
        for (const QString &type : receiver->pasteboardTypes()) {
            if (!types.contains(type))
                types.append(type);
        }
    }
    return types;
}

std::optional<QString> PasteboardDataReceiverController::text(
    const QMimeData &data, const std::optional<TextViewContext> &context) const
{
    for (const std::shared_ptr<PasteboardDataReceiver> &receiver : m_receivers) {
        if (receiver->dragOperationForData(data) == Qt::IgnoreAction)
            continue;
        if (std::optional<QString> text = receiver->stringFromData(data, context))
            return text;
    }
    return std::nullopt;
}

std::optional<AttributedString> PasteboardDataReceiverController::attributedString(
    const QMimeData &data, const std::optional<TextViewContext> &context) const
{
    for (const std::shared_ptr<PasteboardDataReceiver> &receiver : m_receivers) {
        if (receiver->dragOperationForData(data) == Qt::IgnoreAction)
            continue;
        if (std::optional<AttributedString> text = receiver->attributedStringFromData(data, context))
            return text;
    }
    return std::nullopt;
}

Qt::DropAction PasteboardDataReceiverController::dragOperation(const QMimeData &data) const
{
    for (const std::shared_ptr<PasteboardDataReceiver> &receiver : m_receivers) {
        const Qt::DropAction action = receiver->dragOperationForData(data);
        if (action != Qt::IgnoreAction)
            return action;
    }
    return Qt::IgnoreAction;
}

StringFilterController::StringFilterController(QList<std::shared_ptr<StringFilter>> filters, QObject *parent)
    : QObject(parent)
    , m_filters(std::move(filters))
{ }

QString StringFilterController::filter(const QString &string, const std::optional<TextViewContext> &context) const
{
    QString result = string;
    for (const std::shared_ptr<StringFilter> &filter : m_filters) {
        if (filter)
            result = filter->filter(result, context);
    }
    return result;
}

QString IndentionTrimmingStringFilter::filter(const QString &string, const std::optional<TextViewContext> &) const
{
    return StringExtensions::withoutIndentions(string);
}

QString NewLinesTrimmingStringFilter::filter(const QString &string, const std::optional<TextViewContext> &) const
{
    const auto isNewline = [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x0b) || c == QChar(0x0c)
            || c == QChar(0x85) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    };
    qsizetype start = 0;
    qsizetype end = string.size();
    while (start < end && isNewline(string.at(start)))
        ++start;
    while (end > start && isNewline(string.at(end - 1)))
        --end;
    return string.sliced(start, end - start);
}

TextPasteboardDataReceiver::TextPasteboardDataReceiver(StringFilterController *filterController)
    : m_filterController(filterController)
{ }

QStringList TextPasteboardDataReceiver::pasteboardTypes() const
{
    return {QStringLiteral("text/plain")};
}

Qt::DropAction TextPasteboardDataReceiver::dragOperationForData(const QMimeData &data) const
{
    return data.hasText() ? Qt::CopyAction : Qt::IgnoreAction;
}

std::optional<QString> TextPasteboardDataReceiver::stringFromData(
    const QMimeData &data, const std::optional<TextViewContext> &context) const
{
    if (!data.hasText())
        return std::nullopt;
    const QString text = data.text();
    return m_filterController ? m_filterController->filter(text, context) : text;
}

std::optional<AttributedString> TextPasteboardDataReceiver::attributedStringFromData(
    const QMimeData &data, const std::optional<TextViewContext> &context) const
{
    const std::optional<QString> text = stringFromData(data, context);
    if (!text)
        return std::nullopt;
    return AttributedString(*text);
}

QStringList URLPasteboardDataReceiver::pasteboardTypes() const
{
    // Qt carries links and files alike as a URI list.
    return {QStringLiteral("text/uri-list")};
}

Qt::DropAction URLPasteboardDataReceiver::dragOperationForData(const QMimeData &data) const
{
    return data.hasUrls() && !data.urls().isEmpty() ? Qt::CopyAction : Qt::IgnoreAction;
}

std::optional<QString> URLPasteboardDataReceiver::stringFromData(
    const QMimeData &data, const std::optional<TextViewContext> &) const
{
    const QList<QUrl> urls = data.urls();
    if (urls.isEmpty())
        return std::nullopt;
    return urls.first().toString(QUrl::FullyEncoded);
}

std::optional<AttributedString> URLPasteboardDataReceiver::attributedStringFromData(
    const QMimeData &data, const std::optional<TextViewContext> &) const
{
    const QList<QUrl> urls = data.urls();
    if (urls.isEmpty())
        return std::nullopt;
    const QString address = urls.first().toString(QUrl::FullyEncoded);
    // A title that comes along (a dragged link's text) is shown, linked to the address.
    QString title = data.hasText() ? data.text() : QString();
    if (title.isEmpty())
        title = address;
    AttributedString result(title);
    TextAttributes attributes;
    attributes.setLink(address);
    attributes.character.setProperty(TextAttributeProperty::TextStyle, QStringLiteral("link"));
    result.addAttributes(TextRange {0, title.size()}, attributes);
    return result;
}
