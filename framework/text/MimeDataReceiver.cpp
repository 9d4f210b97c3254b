/*
 * Turns dropped or pasted data into plain or attributed text. MimeDataReceiverController asks its
 * receivers in the order they were added, and the first one that accepts the data and delivers a
 * result wins, so that order is a priority. The text receiver can send what it reads through a
 * StringFilterController, a chain in which each filter works on the previous one's output. The URL
 * receiver bypasses the filters and yields the first address, as a link in the attributed form.
 */
#include "framework/text/MimeDataReceiver.h"

#include "framework/foundation/StringExtensions.h"

#include <QMimeData>
#include <QUrl>

MimeDataReceiver::~MimeDataReceiver() = default;
StringFilter::~StringFilter() = default;

MimeDataReceiverController::MimeDataReceiverController(
    QList<std::shared_ptr<MimeDataReceiver>> receivers, QObject *parent)
    : QObject(parent)
{
    for (std::shared_ptr<MimeDataReceiver> &receiver : receivers)
        add(std::move(receiver));
}

// Null receivers are dropped here, which is why the loops below call each entry without a check.
void MimeDataReceiverController::add(std::shared_ptr<MimeDataReceiver> receiver)
{
    if (receiver)
        m_receivers.append(std::move(receiver));
}

// The union of the receivers' types in order of first appearance, so a type named by two receivers
// is listed once.
QStringList MimeDataReceiverController::mimeTypes() const
{
    QStringList types;
    for (const std::shared_ptr<MimeDataReceiver> &receiver : m_receivers) {
        for (const QString &type : receiver->mimeTypes()) {
            if (!types.contains(type))
                types.append(type);
        }
    }
    return types;
}

// A receiver is passed over when it refuses the data, and also when it accepts but returns
// nullopt. An empty string is still a result: if filtering leaves nothing, "" is returned and
// later receivers are not asked.
std::optional<QString> MimeDataReceiverController::text(
    const QMimeData &data, const std::optional<TextViewContext> &context) const
{
    for (const std::shared_ptr<MimeDataReceiver> &receiver : m_receivers) {
        if (receiver->dragOperationForData(data) == Qt::IgnoreAction)
            continue;
        if (std::optional<QString> text = receiver->stringFromData(data, context))
            return text;
    }
    return std::nullopt;
}

// The same walk as text(), but the wording may differ: for a link, text() can give the address
// where this gives the title.
std::optional<AttributedString> MimeDataReceiverController::attributedString(
    const QMimeData &data, const std::optional<TextViewContext> &context) const
{
    for (const std::shared_ptr<MimeDataReceiver> &receiver : m_receivers) {
        if (receiver->dragOperationForData(data) == Qt::IgnoreAction)
            continue;
        if (std::optional<AttributedString> text = receiver->attributedStringFromData(data, context))
            return text;
    }
    return std::nullopt;
}

// Asks for acceptance only and converts nothing, so an action returned here does not promise that
// text() will find a string.
Qt::DropAction MimeDataReceiverController::dragOperation(const QMimeData &data) const
{
    for (const std::shared_ptr<MimeDataReceiver> &receiver : m_receivers) {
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

// Order matters, as each filter sees the result so far. The list is stored as given, so null
// entries are skipped here; without filters the string comes back unchanged.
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
    // The range is half open. For "\n\na\nb\r\n" it shrinks to "a\nb", the inner break staying. If
    // there are only line breaks, start meets end, the second loop does not run and the slice is
    // empty.
    qsizetype start = 0;
    qsizetype end = string.size();
    while (start < end && isNewline(string.at(start)))
        ++start;
    while (end > start && isNewline(string.at(end - 1)))
        --end;
    return string.sliced(start, end - start);
}

// The controller may be null; the text is then delivered unfiltered.
TextMimeDataReceiver::TextMimeDataReceiver(StringFilterController *filterController)
    : m_filterController(filterController)
{ }

QStringList TextMimeDataReceiver::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

Qt::DropAction TextMimeDataReceiver::dragOperationForData(const QMimeData &data) const
{
    return data.hasText() ? Qt::CopyAction : Qt::IgnoreAction;
}

std::optional<QString> TextMimeDataReceiver::stringFromData(
    const QMimeData &data, const std::optional<TextViewContext> &context) const
{
    if (!data.hasText())
        return std::nullopt;
    const QString text = data.text();
    return m_filterController ? m_filterController->filter(text, context) : text;
}

// Built on stringFromData, so both forms pass through the same filters; no attributes are added.
std::optional<AttributedString> TextMimeDataReceiver::attributedStringFromData(
    const QMimeData &data, const std::optional<TextViewContext> &context) const
{
    const std::optional<QString> text = stringFromData(data, context);
    if (!text)
        return std::nullopt;
    return AttributedString(*text);
}

QStringList URLMimeDataReceiver::mimeTypes() const
{
    // Qt carries links and files alike as a URI list.
    return {QStringLiteral("text/uri-list")};
}

Qt::DropAction URLMimeDataReceiver::dragOperationForData(const QMimeData &data) const
{
    // The format can be present with an empty list, so both are checked; accepting such data would
    // leave nothing to convert.
    return data.hasUrls() && !data.urls().isEmpty() ? Qt::CopyAction : Qt::IgnoreAction;
}

// Of several URLs only the first is used. FullyEncoded keeps the address in percent-encoded form,
// so a space appears as %20.
std::optional<QString> URLMimeDataReceiver::stringFromData(
    const QMimeData &data, const std::optional<TextViewContext> &) const
{
    const QList<QUrl> urls = data.urls();
    if (urls.isEmpty())
        return std::nullopt;
    return urls.first().toString(QUrl::FullyEncoded);
}

std::optional<AttributedString> URLMimeDataReceiver::attributedStringFromData(
    const QMimeData &data, const std::optional<TextViewContext> &) const
{
    const QList<QUrl> urls = data.urls();
    if (urls.isEmpty())
        return std::nullopt;
    const QString address = urls.first().toString(QUrl::FullyEncoded);
    // A title that comes along (a dragged link's text) is shown, linked to the address.
    QString title = data.hasText() ? data.text() : QString();
    // An empty title would leave no visible text to carry the link, so the address stands in.
    if (title.isEmpty())
        title = address;
    AttributedString result(title);
    TextAttributes attributes;
    attributes.setLink(address);
    attributes.character.setProperty(TextAttributeProperty::TextStyle, QStringLiteral("link"));
    // The length is taken after the fallback, so the link covers exactly the text shown, be it
    // title or address.
    result.addAttributes(TextRange {0, title.size()}, attributes);
    return result;
}
