#include "app/core/URLCommand.h"

#include "app/core/AlertPresenter.h"
#include "app/core/App.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>

namespace {

QString warningTitle()
{
    return QCoreApplication::translate("URLCommand", "Warning");
}

void showAlert(const QString &informativeText)
{
    AlertPresenter::shared().runModal(Alert {warningTitle(), informativeText, {}, Alert::Style::warning});
}

void showIdentifierNotFoundAlert(const QString &identifier)
{
    showAlert(
        QCoreApplication::translate("URLCommand", "Workspace or resource with \"%1\" identifier could not be found")
            .arg(identifier));
}

// The identifier after the command's prefix. Only the leading prefix goes: an identifier
// that contains the prefix's text keeps it.
QString identifierAfter(const QString &text, const QString &prefix)
{
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

void startIdentifier(App &app, const QString &identifier)
{
    if (app.startWorkspace(identifier))
        return;
    // A resource that was found but could not run has been reported already.
    if (std::holds_alternative<std::monostate>(app.item(identifier)))
        showIdentifierNotFoundAlert(identifier);
}

int hexValue(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

} // namespace

void ShowResourceWorkspaceCommand::action(const QString &text) const
{
    const QString identifier = identifierAfter(text, prefix());
    if (!m_app->showInSearch(identifier))
        showIdentifierNotFoundAlert(identifier);
}

void AddResourceURLCommand::action(const QString &text) const
{
    m_app->services().integration->addResource(identifierAfter(text, prefix()));
}

void AddResourcesURLCommand::action(const QString &text) const
{
    m_app->services().integration->addResources(identifierAfter(text, prefix()));
}

void HelperLaunchURLCommand::action(const QString &) const
{
    m_app->setShouldOpenSearchWindowOnStart(false);
}

void StartURLCommand::action(const QString &text) const
{
    startIdentifier(*m_app, identifierAfter(text, prefix()));
}

std::optional<QUrl> StartURLCommand::address(const QString &identifier)
{
    const QUrl url(URLCommandController::scheme() + QStringLiteral("start/") + identifier, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool StartURLCommand::copyAddress(const QString &identifier)
{
    const std::optional<QUrl> url = address(identifier);
    if (!url)
        return false;
    auto *data = new QMimeData;
    data->setText(url->toString(QUrl::FullyEncoded));
    data->setUrls({*url});
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

void OldStartURLCommand::action(const QString &text) const
{
    startIdentifier(*m_app, text);
}

URLCommandStore::URLCommandStore(App &app)
{
    m_commands.push_back(std::make_unique<ShowResourceWorkspaceCommand>(app));
    m_commands.push_back(std::make_unique<AddResourceURLCommand>(app));
    m_commands.push_back(std::make_unique<AddResourcesURLCommand>(app));
    m_commands.push_back(std::make_unique<HelperLaunchURLCommand>(app));
    m_commands.push_back(std::make_unique<StartURLCommand>(app));
    m_commands.push_back(std::make_unique<OldStartURLCommand>(app));
}

URLCommandStore::~URLCommandStore() = default;

const URLCommand *URLCommandStore::command(const QString &text) const
{
    for (const auto &command : m_commands) {
        if (text.startsWith(command->prefix()))
            return command.get();
    }
    return nullptr;
}

std::optional<QString> URLCommandController::percentDecoded(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        if (c != '%') {
            bytes.append(c);
            continue;
        }
        if (i + 2 >= utf8.size())
            return std::nullopt;
        const int high = hexValue(QLatin1Char(utf8.at(i + 1)));
        const int low = hexValue(QLatin1Char(utf8.at(i + 2)));
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

QString URLCommandController::commandText(const QString &urlText)
{
    const QString rest = urlText.startsWith(scheme()) ? urlText.mid(scheme().size()) : urlText;
    return percentDecoded(rest).value_or(rest);
}

void URLCommandController::handle(const std::optional<QString> &urlText, App &app)
{
    if (!urlText) {
        showAlert(QCoreApplication::translate("URLCommand", "Quillary could not decode URL"));
        return;
    }
    const QString text = commandText(*urlText);
    const URLCommandStore store(app);
    const URLCommand *command = store.command(text);
    if (!command) {
        showAlert(QCoreApplication::translate("URLCommand", "WQuillary could not find given command"));
        return;
    }
    command->action(text);
}
