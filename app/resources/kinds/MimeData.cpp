/*
 * Turns the formats of a QMimeData into URLs, links, texts and titles, and tests those for web
 * addresses, hosts and mail links. urls() reads the URI list and turns to webLinks() only when
 * that format is absent. localItemURL(), httpURLString() and mailMessageURLString() go through
 * url(), so they look at the first URL alone. Text and the proposed title share one strict UTF-8
 * decoder, which gives none rather than replacement characters. No state is kept: each call
 * decodes the data anew.
 */
#include "app/resources/kinds/MimeData.h"

#include "app/resources/kinds/LocalItems.h"

#include <QMimeData>
#include <QStringDecoder>

namespace MimeData {

namespace {

std::optional<QString> strictUtf8(const QByteArray &data)
{
    // Stateless makes a sequence cut off at the end of the data an error; otherwise the decoder
    // would hold it back for a next call and report nothing.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    // Asked only now because decode() converts lazily: the bytes are read when the result becomes
    // a QString.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Browsers write "text/x-moz-url" as UTF-16 (little-endian, with or without a byte-order
// mark); other programs write UTF-8.
QString mozUrlText(const QByteArray &data)
{
    const bool hasLittleEndianMark = data.startsWith("\xFF\xFE");
    // Without a mark, a zero second byte gives UTF-16 away: "h" is the bytes 68 00, while UTF-8
    // text of a link has no zero byte there.
    const bool looksLikeUtf16 = data.size() >= 2 && data.size() % 2 == 0 && data.at(1) == '\0';
    if (hasLittleEndianMark || looksLikeUtf16) {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return decoder.decode(data);
    }
    return QString::fromUtf8(data);
}

} // namespace

QString uriListType()
{
    return QStringLiteral("text/uri-list");
}

QString mozUrlType()
{
    return QStringLiteral("text/x-moz-url");
}

QString plainTextType()
{
    return QStringLiteral("text/plain");
}

QString proposedTitleType()
{
    return QStringLiteral("com.kivora.Quillary.Resource.ProposedTitle");
}

QList<QUrl> urls(const QMimeData &mimeData)
{
    QList<QUrl> result;
    // A URI list that is present settles the answer: when it yields no valid URL the result is
    // empty, and the links are not tried.
    if (mimeData.hasFormat(uriListType())) {
        // One URI a line, lines beginning with "#" are comments (RFC 2483).
        for (const QByteArray &line : mimeData.data(uriListType()).split('\n')) {
            // Splitting at "\n" leaves the "\r" of CRLF line ends on the entry; trimming takes it
            // off.
            const QByteArray entry = line.trimmed();
            if (entry.isEmpty() || entry.startsWith('#'))
                continue;
            const QUrl url = QUrl::fromEncoded(entry);
            if (url.isValid() && !url.isEmpty())
                result.append(url);
        }
        return result;
    }
    for (const WebLink &link : webLinks(mimeData))
        result.append(link.url);
    return result;
}

std::optional<QUrl> url(const QMimeData &mimeData)
{
    const QList<QUrl> all = urls(mimeData);
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}

std::optional<QUrl> localItemURL(const QMimeData &mimeData)
{
    std::optional<QUrl> first = url(mimeData);
    // The scheme is not looked at, so a web URL that has a path passes as well; isWebAddress()
    // tells it apart.
    if (!first || LocalItems::pathOf(*first).isEmpty())
        return std::nullopt;
    return first;
}

QList<WebLink> webLinks(const QMimeData &mimeData)
{
    if (!mimeData.hasFormat(mozUrlType()))
        return {};
    QString text = mozUrlText(mimeData.data(mozUrlType()));
    // trimmed() does not count the byte-order mark as white space, so it would stay in front of
    // the first URL.
    text.remove(QChar(0xFEFF));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QList<WebLink> links;
    // Lines go in pairs: 0 and 1 are the first link, 2 and 3 the second. A line that is no URL is
    // skipped together with its title, so the pairing holds. A final line break leaves one empty
    // line, which urlFromString() refuses.
    for (qsizetype i = 0; i < lines.size(); i += 2) {
        const auto url = urlFromString(lines.at(i).trimmed());
        if (!url)
            continue;
        links.append(WebLink {*url, i + 1 < lines.size() ? lines.at(i + 1).trimmed() : QString()});
    }
    return links;
}

std::optional<QString> urlName(const QMimeData &mimeData)
{
    if (!mimeData.hasFormat(mozUrlType()))
        return std::nullopt;
    QString text = mozUrlText(mimeData.data(mozUrlType()));
    text.remove(QChar(0xFEFF));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); i += 2) {
        if (!urlFromString(lines.at(i).trimmed()))
            continue;
        // The first line that reads as a URL decides, even when no title follows it. Unlike in
        // webLinks(), the title is not trimmed.
        if (i + 1 < lines.size())
            return lines.at(i + 1);
        return std::nullopt;
    }
    return std::nullopt;
}

bool hasPlainText(const QMimeData &mimeData)
{
    return mimeData.hasFormat(plainTextType()) || mimeData.hasFormat(QStringLiteral("text/plain;charset=utf-8"));
}

std::optional<QString> plainText(const QMimeData &mimeData)
{
    for (const QString &format : {plainTextType(), QStringLiteral("text/plain;charset=utf-8")}) {
        // The first format present decides: if its bytes are not valid UTF-8 the answer is none,
        // and the other format is not tried.
        if (mimeData.hasFormat(format))
            return strictUtf8(mimeData.data(format));
    }
    return std::nullopt;
}

std::optional<QString> proposedTitle(const QMimeData &mimeData)
{
    if (!mimeData.hasFormat(proposedTitleType()))
        return std::nullopt;
    return strictUtf8(mimeData.data(proposedTitleType()));
}

void setProposedTitle(QMimeData &mimeData, const QString &title)
{
    mimeData.setData(proposedTitleType(), title.toUtf8());
}

std::optional<QUrl> urlFromString(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

bool isWebAddress(const QUrl &url)
{
    return isWebAddressText(url.toString());
}

bool isWebAddressText(const QString &text)
{
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

std::optional<QString> httpURLStringFromText(const QMimeData &mimeData)
{
    const auto text = plainText(mimeData);
    if (!text || !isWebAddressText(*text))
        return std::nullopt;
    return text;
}

std::optional<QString> httpURLString(const QMimeData &mimeData)
{
    const auto first = url(mimeData);
    if (!first)
        return std::nullopt;
    const QString text = QString::fromUtf8(first->toEncoded());
    if (!isWebAddressText(text))
        return std::nullopt;
    return text;
}

std::optional<QString> websiteHost(const QMimeData &mimeData)
{
    std::optional<QUrl> address;
    if (hasPlainText(mimeData)) {
        // The text is not trimmed: a web address followed by a line break passes the prefix test
        // but fails the strict parse, which leaves no host.
        if (const auto text = httpURLStringFromText(mimeData))
            address = urlFromString(*text);
    } else {
        address = url(mimeData);
    }
    if (!address || address->host().isEmpty())
        return std::nullopt;
    return address->host();
}

std::optional<QString> mailMessageURLString(const QMimeData &mimeData)
{
    const auto first = url(mimeData);
    if (!first)
        return std::nullopt;
    const QString text = QString::fromUtf8(first->toEncoded());
    if (!text.toLower().startsWith(QLatin1String("message:")))
        return std::nullopt;
    return text;
}

} // namespace MimeData
