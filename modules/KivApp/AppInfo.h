#pragma once

#include <QIcon>
#include <QString>
#include <QUrl>

#include <optional>

namespace KivApp {

// Facts about the running application, read from its bundle information each time they are
// asked for. A missing text reads "n/a"; a missing icon is an empty icon, never a failure.
class AppInfo
{
public:
    AppInfo() = delete;

    static QString name();
    static QString version();
    static QString build();
    static QString copyright();
    // The icon the application gave its windows, else its theme icon; empty without either.
    static QIcon icon();
};

// The maker's pages, all on the maker's web site (a setting of the build).
enum class KivoraURLs { moreApps, newsletter, sendFeedback };

// The page's absolute address.
QString rawValue(KivoraURLs page);
// The page whose address is exactly this text (no other case, no trailing "/").
std::optional<KivoraURLs> kivoraURLsFromRawValue(const QString &address);
// The address opened for the page: its own with the campaign items naming this application.
QUrl launchURL(KivoraURLs page);
// Opens launchURL(page) in the default browser; a failure is logged, nothing else.
void launch(KivoraURLs page);

} // namespace KivApp
