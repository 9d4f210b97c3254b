#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class QMimeData;

// Reading and writing the data of drags and the clipboard (QMimeData) the way the resource
// kinds need it. The types are MIME formats:
//
// - URLs: "text/uri-list" (file URLs of dropped items, links), else the URL lines of
//   "text/x-moz-url" (what browsers drag: a URL line, then a title line, per link);
// - text: "text/plain", decoded strictly as UTF-8;
// - the proposed title of the resources built from the data: the program's own format
//   "com.kivora.Quillary.Resource.ProposedTitle", UTF-8 text.
namespace MimeData {

QString uriListType();
QString mozUrlType();
QString plainTextType();
QString proposedTitleType();

struct WebLink
{
    QUrl url;
    QString title;
};

// Every URL the data holds, in order: the entries of the URI list, else the links'.
QList<QUrl> urls(const QMimeData &mimeData);
// The first of them.
std::optional<QUrl> url(const QMimeData &mimeData);
// The first of them when it names a local item (a path the file system can be asked about).
std::optional<QUrl> localItemURL(const QMimeData &mimeData);
// The links of "text/x-moz-url" (UTF-16 as browsers write it, or UTF-8), each with its title.
QList<WebLink> webLinks(const QMimeData &mimeData);
// The title line of the first link of "text/x-moz-url", as it stands (empty included): the
// name of the link that browsers drag along with it; none when there is no link or it has no
// title line.
std::optional<QString> urlName(const QMimeData &mimeData);
// Whether the data holds plain text at all, readable or not.
bool hasPlainText(const QMimeData &mimeData);
// The plain text; none when there is none or it is not valid UTF-8.
std::optional<QString> plainText(const QMimeData &mimeData);
// The proposed title; none when the data has none or it is not valid UTF-8.
std::optional<QString> proposedTitle(const QMimeData &mimeData);
void setProposedTitle(QMimeData &mimeData, const QString &title);

// Text parsed as a URL string, as strictly as URLs are read anywhere: none for the empty text
// and for text that is not a valid URL (white space, characters a URL cannot hold). A URL
// without a scheme is still a URL.
std::optional<QUrl> urlFromString(const QString &text);

// Whether the URL's text begins with "http://" or "https://": web addresses, which the local
// kinds and the custom-URL kind refuse.
bool isWebAddress(const QUrl &url);
// Whether the text begins with "http://" or "https://" (exact case, nothing trimmed).
bool isWebAddressText(const QString &text);

// The web address as the data's plain text: the text when it begins with "http://" or
// "https://" (exact case, nothing trimmed); none when there is no plain text, it is not UTF-8
// or it begins otherwise.
std::optional<QString> httpURLStringFromText(const QMimeData &mimeData);
// The web address as the data's first URL: its text when it begins so; none otherwise.
std::optional<QString> httpURLString(const QMimeData &mimeData);
// The host of the web address the data holds: with plain text, the host of that text when it
// is a web address that parses (a URL beside it is not looked at); without plain text, the
// host of the first URL, whatever its scheme. None when there is no host.
std::optional<QString> websiteHost(const QMimeData &mimeData);
// The first URL's text when it is a link to a message of a mail program: its scheme
// "message:", in any case.
std::optional<QString> mailMessageURLString(const QMimeData &mimeData);

} // namespace MimeData
