#include "app/core/URLCommand.h"

#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/core/Logging.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/model/ActionTypeStore.h"
#include "app/resources/kinds/ActionBuilder.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "platform/UserDefaults.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <QMimeData>
#include <QStringDecoder>

namespace {

// Looked up at each call rather than kept in a constant, so that it follows the translator
// installed by then.
QString warningTitle()
{
    return QCoreApplication::translate("URLCommand", "Warning");
}

void showAlert(const QString &informativeText)
{
    AlertPresenter::shared().show(Alert {warningTitle(), informativeText, {}, Alert::Style::warning});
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
    // A text without the prefix comes back unchanged, so the static parsers also take a bare rest.
    // "start/start/x" gives "start/x".
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

// startWorkspace returning false does not tell an unknown identifier from a resource that failed
// to run, so item() is asked afterwards: only an empty result (monostate) raises the alert.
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
    // Zero is a digit's value, so a character that is no hex digit needs a negative result, which
    // percentDecoded tests for.
    return -1;
}

} // namespace

void ShowResourceWorkspaceCommand::action(const QString &text) const
{
    const QString identifier = identifierAfter(text, prefix());
    if (!m_app->showInSearch(identifier))
        showIdentifierNotFoundAlert(identifier);
}

std::optional<QUrl> AddResourceURLCommand::sharedURL(const QString &text)
{
    // Only the command's own prefix goes: a shared address may hold the same text
    // ("https://example.org/add-resource/x") and arrives whole.
    const QString rest = identifierAfter(text, QStringLiteral("add-resource/"));
    // The dispatcher removed the encoding once; a control character (an escaped NUL, a line
    // break) left after that is no part of an address, and would reach a file's path.
    for (const QChar c : rest) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    }
    // What a URL may hold stays as it is (escapes too, "%" being allowed); the rest is
    // encoded as the percent escapes of its UTF-8 bytes.
    static const QString allowedPunctuation = QStringLiteral("!*'();:@&=+$,/?%#[]-._~");
    QString encoded;
    // Walks code points, not UTF-16 units, so that a character outside the basic plane is encoded
    // from its whole UTF-8 form: U+1F600 becomes "%F0%9F%98%80", where half a surrogate pair has
    // no UTF-8 form. Letters and combining marks beyond ASCII stay as they are. The punctuation
    // list is consulted for ASCII only, which also keeps the cast to char16_t lossless.
    for (const char32_t codePoint : rest.toUcs4()) {
        const bool allowed = codePoint < 0x80
            ? (QChar::isLetterOrNumber(codePoint) || allowedPunctuation.contains(QChar(char16_t(codePoint))))
            : (QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint));
        const QString character = QString::fromUcs4(&codePoint, 1);
        // A space becomes "%20", while a "%20" already in the text stays "%20" and does not turn
        // into "%2520".
        if (allowed)
            encoded += character;
        else
            encoded += QString::fromLatin1(character.toUtf8().toPercentEncoding());
    }
    // Strict mode refuses a stray "%" that the loop let through; tolerant mode would repair it
    // into a different address.
    const QUrl url(encoded, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

// Two failures are told apart for the user: text that makes no URL, and a URL that no kind takes.
// An address without a scheme, such as "example.org/x", parses as a relative URL and ends in the
// second, because isSafeScheme refuses an empty scheme.
void AddResourceURLCommand::action(const QString &text) const
{
    const std::optional<QUrl> url = sharedURL(text);
    if (!url) {
        showAlert(QCoreApplication::translate("URLCommand", "Quillary could not decode URL"));
        return;
    }
    // An address that would run what it carries is refused as any address no kind takes.
    const QList<ActionPointer> candidates = SharedAddressRules::isSafeScheme(url->scheme())
        ? MultiActionTypeBuilder::buildActions(*url)
        : QList<ActionPointer>();
    if (candidates.isEmpty()) {
        showAlert(QCoreApplication::translate("URLCommand", "Quillary does not support this item."));
        return;
    }
    m_app->services().addResourceWindows->showAddResourceWindow(*m_app, candidates);
}

// Finds where the list ends without parsing it, since a query may follow that a JSON parser would
// reject as trailing text. It counts square brackets outside strings only: in ["]"]?x the bracket
// at index 2 is inside a string, the one at index 4 brings the depth back to 0, and the result is
// 5.
std::optional<qsizetype> AddResourcesURLCommand::jsonArrayEnd(const QString &text)
{
    bool inString = false;
    bool escaped = false;
    int depth = 0;
    bool opened = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            // A backslash shields just the next character, so \" does not end the string, while
            // \\" does: the second backslash uses up the escape and the quote then counts.
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (c == QLatin1Char('"'))
                inString = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inString = true;
        } else if (c == QLatin1Char('[')) {
            ++depth;
            opened = true;
        } else if (c == QLatin1Char(']')) {
            --depth;
            if (opened && depth == 0)
                return i + 1;
        }
    }
    return std::nullopt;
}

// The text was already decoded once by commandText, so the value is decoded a second time here. An
// "&" inside an identifier therefore has to be sent as "%2526": it arrives as "%26", survives the
// split at "&", and becomes "&" at the end. A parameter with nothing after "=" gives an empty
// string, not none.
std::optional<QString> AddResourcesURLCommand::workspaceIdentifier(const QString &query)
{
    const QLatin1String key("workspaceID=");
    const QStringList parts = query.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (!part.startsWith(key))
            continue;
        const QString value = part.mid(key.size());
        return URLCommandController::percentDecoded(value).value_or(value);
    }
    return std::nullopt;
}

std::optional<AddResourcesURLCommand::Payload> AddResourcesURLCommand::splitPayload(const QString &text)
{
    const std::optional<qsizetype> end = jsonArrayEnd(text);
    if (!end)
        return std::nullopt;
    // Text in front of the first bracket stays in the JSON part, so "x[]" passes here and is
    // reported by buildActions as a parse error.
    Payload payload {text.left(*end), std::nullopt};
    const QString tail = text.mid(*end);
    if (tail.isEmpty())
        return payload;
    // "[]?" and "[]?a=1" are accepted without a workspace, while "[]x" is refused, and so is an
    // object such as {"a":[]}, whose closing brace is left over.
    if (!tail.startsWith(QLatin1Char('?')))
        return std::nullopt;
    payload.workspaceIdentifier = workspaceIdentifier(tail.mid(1));
    return payload;
}

std::optional<QString> AddResourcesURLCommand::kindIdentifier(const QString &payloadWord)
{
    static const QList<std::pair<QLatin1String, QLatin1String>> table {
        {QLatin1String("file"), ActionTypeIdentifier::file},
        {QLatin1String("folder"), ActionTypeIdentifier::folder},
        {QLatin1String("website"), ActionTypeIdentifier::websiteAddress},
        {QLatin1String("terminal"), ActionTypeIdentifier::terminalDirectory},
        {QLatin1String("application"), ActionTypeIdentifier::application},
        {QLatin1String("email"), ActionTypeIdentifier::email},
        {QLatin1String("url"), ActionTypeIdentifier::customURL},
    };
    for (const auto &[word, identifier] : table) {
        if (payloadWord == word)
            return QString(identifier);
    }
    return std::nullopt;
}

// Works in two passes: the first checks the form of every item, the second builds the resources.
// The first failure ends the whole call and the actions built so far are dropped, so the caller
// gets either the complete list or one Failure.
std::expected<QList<ActionPointer>, AddResourcesURLCommand::Failure> AddResourcesURLCommand::buildActions(
    const QString &json)
{
    const auto decodeFailure = [](const QString &description) {
        return std::unexpected(Failure {QStringLiteral("Quillary could not decode JSON"), description});
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return decodeFailure(parseError.errorString());
    if (!document.isArray())
        return decodeFailure(QStringLiteral("The data is not a list."));

    // Every item decodes before any resource is built, as one payload.
    struct Item
    {
        QUrl url;
        QString name;
        QString type;
    };
    QList<Item> items;
    const QJsonArray array = document.array();
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonObject object = array.at(i).toObject();
        const QJsonValue url = object.value(QLatin1String("url"));
        const QJsonValue name = object.value(QLatin1String("name"));
        const QJsonValue type = object.value(QLatin1String("type"));
        // toObject() gives an empty object for an item of another type, and its missing keys read
        // as undefined, so this one test covers wrong items, missing keys and values that are not
        // strings. The item number in the message counts from 0.
        if (!array.at(i).isObject() || !url.isString() || !name.isString() || !type.isString())
            return decodeFailure(QStringLiteral("Item %1 lacks a text \"url\", \"name\" or \"type\".").arg(i));
        const QUrl parsed(url.toString(), QUrl::StrictMode);
        if (url.toString().isEmpty() || !parsed.isValid())
            return decodeFailure(QStringLiteral("Item %1 has an invalid URL.").arg(i));
        items.append(Item {parsed, name.toString(), type.toString()});
    }

    // Read once before the loop, so the resources of one list share the same setting.
    const bool isAutomatic = QuillaryDefaults::boolValue(QuillaryDefaultsKey::resourcesAreAutomaticallyByDefault);
    const ActionTypeStore store;
    QList<ActionPointer> actions;
    for (const Item &item : std::as_const(items)) {
        const auto incorrectIdentifier = [&item] {
            return std::unexpected(Failure {warningTitle(),
                QCoreApplication::translate("URLCommand", "Quillary could not find identifier \"%1\"").arg(item.type)});
        };
        const std::optional<QString> identifier = kindIdentifier(item.type);
        if (!identifier)
            return incorrectIdentifier();
        const auto kind = store.actionTypeClass(*identifier);
        if (!kind)
            return incorrectIdentifier();
        // The rules the share target checks its list with come first, then the kind's own.
        ActionTypePointer type = SharedAddressRules::acceptsItem(item.url, item.type) ? kind->fromURL(item.url) : nullptr;
        if (!type) {
            return std::unexpected(Failure {warningTitle(),
                QCoreApplication::translate("URLCommand", "Incorrect url: \"%1\" for type: \"%2\"")
                    .arg(item.url.toString(QUrl::FullyEncoded), item.type)});
        }
        // Each resource gets a fresh identifier, upper-case and without braces; the sender has no
        // say in it.
        ActionPointer action = ActionBuilder::build(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
            QString(), isAutomatic, true, false, std::move(type), 0, std::nullopt);
        action->setName(item.name);
        actions.append(std::move(action));
    }
    // An empty JSON list ends here as a success with no actions, unlike an address without
    // candidates in AddResourceURLCommand, which raises an alert.
    return actions;
}

void AddResourcesURLCommand::action(const QString &text) const
{
    const std::optional<Payload> payload = splitPayload(identifierAfter(text, prefix()));
    if (!payload) {
        showAlert(QCoreApplication::translate("URLCommand", "Quillary could not parse given JSON"));
        return;
    }
    // A Failure carries both texts of the alert, so the reason found deep in the parsing is shown
    // here unchanged.
    auto actions = buildActions(payload->json);
    if (!actions) {
        AlertPresenter::shared().show(
            Alert {actions.error().messageText, actions.error().informativeText, {}, Alert::Style::warning});
        return;
    }
    m_app->services().addResourceWindows->showAddResourcesWindow(*m_app, *actions, payload->workspaceIdentifier);
}

void HelperLaunchURLCommand::action(const QString &) const
{
    m_app->setShouldOpenSearchWindowOnStart(false);
}

void StartURLCommand::action(const QString &text) const
{
    startIdentifier(*m_app, identifierAfter(text, prefix()));
}

// "start" stands in the host's place and the identifier in the path, whose letter case QUrl keeps,
// whereas it lower-cases a host. The identifier is not encoded first, so one with a space fails in
// strict mode and gives none.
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
    // The clipboard takes ownership of the data, so it is not deleted here. The early return above
    // leaves the previous clipboard content alone.
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

void OldStartURLCommand::action(const QString &text) const
{
    startIdentifier(*m_app, text);
}

// command() returns the first match, so the empty prefix of OldStartURLCommand has to be added
// last or it would hide whatever follows it. "add-resource/" and "add-resources/" do not clash, as
// they differ at the character after "add-resource".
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

// The pointer belongs to the store and is valid only as long as the store is, which is why handle
// keeps its store in a local until the action has returned.
const URLCommand *URLCommandStore::command(const QString &text) const
{
    for (const auto &command : m_commands) {
        if (text.startsWith(command->prefix()))
            return command.get();
    }
    return nullptr;
}

// Collects raw bytes first and reads them as UTF-8 only at the end, because one character may span
// several escapes: "%C3%A9" gives the bytes C3 and A9, together one "é". Characters that are not
// escaped pass through as their own UTF-8 bytes.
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
        // Both digits must lie inside the text: "%41" has size 3 and passes with i at 0, "%4" has
        // size 2 and is refused.
        if (i + 2 >= utf8.size())
            return std::nullopt;
        const int high = hexValue(QLatin1Char(utf8.at(i + 1)));
        const int low = hexValue(QLatin1Char(utf8.at(i + 2)));
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%2F" gives 2 * 16 + 15 = 47, the slash.
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    // Stateless makes a sequence cut off at the end count as an error; otherwise the decoder would
    // hold it back, waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

QString URLCommandController::commandText(const QString &urlText)
{
    const QString rest = urlText.startsWith(scheme()) ? urlText.mid(scheme().size()) : urlText;
    // "start/a%20b" becomes "start/a b", while "start/100%" has a malformed escape and goes on
    // undecoded.
    return percentDecoded(rest).value_or(rest);
}

void URLCommandController::handle(const std::optional<QString> &urlText, App &app)
{
    // A URL longer than any command needs is refused whole (one line in the log, which
    // does not tell what it held).
    if (!urlText || urlText->size() > maxURLLength) {
        if (urlText)
            qCWarning(lcCore) << "Refused a URL of" << urlText->size() << "characters";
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
    // The command only: the rest may be what another program shared.
    qCDebug(lcCore).noquote() << "URL command:" << (command->prefix().isEmpty() ? QStringLiteral("(bare identifier)") : command->prefix());
    command->action(text);
}
