/*
 * Builds the colon command of a plug-in and runs it by opening the plug-in with a URL. The
 * constructor copies what it needs out of the Application, and both execute() forms meet in
 * open(), which makes the URL and passes it to the opener. That opener is launch() unless the
 * caller supplies another.
 */
#include "app/plugins/PluginCommand.h"

#include "app/resources/AppRunner.h"
#include "app/resources/PluginAppRunner.h"

#include <QUrl>

namespace {

void launch(const QString &pluginPath, const QUrl &url)
{
    // Not hidden, no extra options; a plug-in that cannot be opened leaves the search window
    // as it is.
    (void)AppRunner::open(pluginPath, url, AppRunner::launchOptions(false, 0));
}

// A tab is a control character, not a space separator, so it needs its own test. QChar::isSpace()
// would also accept line breaks, which must stay.
bool isBlankWithoutLineBreak(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

SearchCommandPointer PluginCommand::make(const Application &plugin)
{
    return make(plugin, launch);
}

SearchCommandPointer PluginCommand::make(const Application &plugin, Opener opener)
{
    if (!plugin.isQuillaryCommand())
        return nullptr;
    return std::make_shared<PluginCommand>(plugin, std::move(opener));
}

PluginCommand::PluginCommand(const Application &plugin, Opener opener)
    : m_about(plugin.commandDescription())
    // Without an icon of its own the row shows none (not the plug-in's application icon).
    , m_image(plugin.pluginInfo().contains(QStringLiteral("CommandIcon")) ? plugin.commandIcon() : QIcon())
    , m_pluginPath(plugin.path())
    , m_isParameterRequired(plugin.isOptionRequired())
    , m_availableConstants(plugin.options())
    , m_command(keyword(plugin.commandName()))
    , m_opener(std::move(opener))
{ }

QString PluginCommand::keyword(const QString &commandName)
{
    qsizetype begin = 0;
    qsizetype end = commandName.size();
    while (begin < end && isBlankWithoutLineBreak(commandName.at(begin)))
        ++begin;
    while (end > begin && isBlankWithoutLineBreak(commandName.at(end - 1)))
        --end;
    QString keyword = commandName.mid(begin, end - begin);
    // Replacing after the trim keeps outer spaces from becoming dashes. Inner spaces map one to
    // one, so two in a row give "--", and an inner tab stays.
    keyword.replace(QLatin1Char(' '), QLatin1Char('-'));
    return keyword.toLower();
}

void PluginCommand::execute()
{
    // No value means no option was typed, which open() keeps distinct from an empty text.
    open(std::nullopt);
}

void PluginCommand::execute(const QString &parameter)
{
    open(parameter);
}

void PluginCommand::open(const std::optional<QString> &parameter)
{
    const std::optional<QUrl> url = WorkspaceActionMode::runCommandURL(parameter);
    // Calling an empty std::function would throw, so a command without an opener does nothing.
    if (url && m_opener)
        m_opener(m_pluginPath, *url);
}
