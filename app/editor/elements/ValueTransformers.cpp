/*
 * Builds a fixed table of named converters between model values and the values controls show, and
 * looks them up by name. Each entry pairs a forward function with an optional reverse, and both
 * check the QVariant's type first, so a wrong type leads to a fallback answer and not to a
 * conversion. Model objects pass through objectValue() and objectFrom(), which objectAs() narrows
 * to a class. Reverses that write get their resource as a second argument, since the table is
 * shared by all callers. The one piece of changeable state is the plug-ins folder provider, read
 * anew whenever the folder is asked for.
 */
#include "app/editor/elements/ValueTransformers.h"

#include "app/model/Action.h"
#include "app/model/AppPaths.h"
#include "app/model/Separator.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"

#include <QColor>
#include <QFileInfo>
#include <QUrl>

namespace {

// Matches the stored type exactly, so a number or URL that QVariant could turn into a string does
// not count as text.
bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

// Booleans count as numbers, which lets the same check accept a checkbox state and a numeric
// field. A string such as "1" does not count, though QVariant could convert it.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// The integer value of a number, truncated towards zero as a number's integer value is.
qint64 integerValue(const QVariant &value)
{
    // The cast drops the fraction, while QVariant's own conversion rounds: 0.5 becomes 0 here, but
    // toLongLong() would make it 1.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return qint64(value.toDouble());
    return value.toLongLong();
}

// Tests a fractional number before any truncation: 0.5 is true here, whereas integerValue() turns
// it into 0 and so into false.
bool booleanValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return value.toDouble() != 0.0;
    return value.toLongLong() != 0;
}

// Trailing slashes are dropped first, so "/a/b.app//" gives "b.app" and not an empty name. The
// loop keeps at least one character, which leaves "/" as its own answer. Without a slash
// lastIndexOf() gives -1, so the cut starts at 0 and the whole text is returned.
QString lastPathComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    if (trimmed == QLatin1String("/"))
        return trimmed;
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

// Spaces and tabs at both ends; line breaks stay.
QString trimmingSpacesAndTabs(const QString &text)
{
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // The kept text is the half-open range from start to end. For a space, a tab, "ab" and a
    // space, start stops at 2 and end at 4, leaving "ab". For blank text start reaches end, the
    // second loop does not run and the result is empty.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Shared by three entries of the table, so their answers stay the same for the same resource.
// Anything but an Action gives an invalid QVariant, which a caller can tell apart from false.
QVariant negatedIsAutomatic(const QVariant &value)
{
    if (const Action *action = ValueTransformers::objectAs<Action>(value))
        return !action->isAutomatic();
    return {};
}

// The members that write into a resource: the value is converted by the member's rule and
// written through the resource's own setter, which tells the workspace and the store.
ValueTransformer::Reverse writingInto(std::function<void(Action &, const QVariant &)> write)
{
    // The resource is taken from the target on each call and not captured, so the closure holds
    // nothing but the write rule. Without an Action as target nothing is written. The value is
    // passed on unchecked: each write rule has to decide what a value of the wrong type means.
    return [write = std::move(write)](const QVariant &value, const QVariant &target) -> QVariant {
        Action *action = ValueTransformers::objectAs<Action>(target);
        if (!action)
            return {};
        write(*action, value);
        return ValueTransformers::objectValue(action);
    };
}

// The order of the appends is the order all() shows, and named() returns the first match, so each
// name must stay unique. Closures put in the list outlive this function and must capture by value.
QList<ValueTransformer> makeTransformers()
{
    using namespace ValueTransformers;
    QList<ValueTransformer> list;
    list.append(ValueTransformer(QStringLiteral("StringNSUrlTransformer"), true,
        [](const QVariant &value) -> QVariant {
            if (!isText(value))
                return {};
            return QUrl::fromLocalFile(value.toString());
        },
        [](const QVariant &value, const QVariant &) -> QVariant {
            if (value.typeId() != QMetaType::QUrl)
                return {};
            const QUrl url = value.toUrl();
            // A URL that is not a local file still gives its path part, without scheme and host.
            return url.isLocalFile() ? url.toLocalFile() : url.path();
        }));
    list.append(ValueTransformer(QStringLiteral("StringToBoolTransformer"), true,
        [](const QVariant &value) -> QVariant { return isText(value) && !value.toString().isEmpty(); }));
    // The exact opposite of the entry above for every input: a value that is not text counts as
    // empty, so it gives true here and false there.
    list.append(ValueTransformer(QStringLiteral("StringToBoolNegateTransformer"), true,
        [](const QVariant &value) -> QVariant { return !isText(value) || value.toString().isEmpty(); }));
    list.append(ValueTransformer(QStringLiteral("PathToFileNameTransformer"), true,
        [](const QVariant &value) -> QVariant {
            if (!isText(value))
                return true;
            return lastPathComponent(value.toString());
        }));
    // Uses the truncated integer, so 0.5 gives false and -1 gives true. A value that is not a
    // number gives false.
    list.append(ValueTransformer(QStringLiteral("IntToBoolTransformer"), true,
        [](const QVariant &value) -> QVariant { return isNumber(value) && integerValue(value) != 0; }));
    // Kept in a variable because both directions apply the same rule. The reverse ignores its
    // target and writes to no resource.
    const ValueTransformer::Forward uppercase = [](const QVariant &value) -> QVariant {
        if (!isText(value))
            return {};
        return value.toString().toUpper();
    };
    list.append(ValueTransformer(QStringLiteral("UppercaseTransformer"), true, uppercase,
        [uppercase](const QVariant &value, const QVariant &) { return uppercase(value); }));
    const ValueTransformer::Forward trimming = [](const QVariant &value) -> QVariant {
        if (!isText(value))
            return {};
        return trimmingSpacesAndTabs(value.toString());
    };
    list.append(ValueTransformer(QStringLiteral("TrimmingWhitespacesTransformer"), false, trimming,
        [trimming](const QVariant &value, const QVariant &) { return trimming(value); }));
    list.append(ValueTransformer(QStringLiteral("BoolToPurpleColorTransformer"), false,
        [](const QVariant &value) -> QVariant {
            if (!isNumber(value))
                return false;
            return booleanValue(value) ? QColor(0x8F, 0x35, 0x96) : QColor(Qt::transparent);
        }));
    list.append(ValueTransformer(QStringLiteral("WorkspaceElementToActionTransformer"), true,
        [](const QVariant &value) -> QVariant {
            Action *action = objectAs<Action>(value);
            return action ? objectValue(action) : QVariant();
        }));
    list.append(ValueTransformer(QStringLiteral("WorkspaceElementToSeparatorTransformer"), true,
        [](const QVariant &value) -> QVariant {
            Separator *separator = objectAs<Separator>(value);
            return separator ? objectValue(separator) : QVariant();
        }));
    // Answers true for a Separator and false for anything else, an invalid value included, so the
    // result is a plain Boolean in each case.
    list.append(ValueTransformer(QStringLiteral("WorkspaceElementToBoxIsHiddenTransformer"), true,
        [](const QVariant &value) -> QVariant { return objectAs<Separator>(value) != nullptr; }));
    list.append(ValueTransformer(QStringLiteral("WorkspaceElementToNegatedIsAutomaticTransformer"), true,
        negatedIsAutomatic));
    list.append(ValueTransformer(QStringLiteral("WorkspaceElementToHiddenTransformer"), true, negatedIsAutomatic));
    list.append(ValueTransformer(QStringLiteral("WorkspaceElementToHideLaunchOptionsTransformer"), true,
        negatedIsAutomatic));
    list.append(ValueTransformer(QStringLiteral("WorkspaceElementToHideDelayTimeTransformer"), true,
        [](const QVariant &value) -> QVariant {
            const Action *action = objectAs<Action>(value);
            if (!action)
                return true;
            const std::optional<double> delay = action->launchDelay();
            // The delay is cut to whole seconds' worth of its number before the test: 0.9 becomes
            // 0 and hides the field, 1.0 passes. A delay that passes still shows the field only
            // for an automatic resource.
            if (!delay || qint64(*delay) < 1)
                return true;
            return !action->isAutomatic();
        }));
    list.append(ValueTransformer(QStringLiteral("WorkspaceElementToActionIsAutomaticTransformer"), true,
        [](const QVariant &value) -> QVariant {
            const Action *action = objectAs<Action>(value);
            return action ? QVariant(action->isAutomatic()) : QVariant();
        },
        writingInto([](Action &action, const QVariant &value) {
            // A value that is not a number is written as false; it does not leave the old state in
            // place.
            action.setIsAutomatic(isNumber(value) && booleanValue(value));
        })));
    list.append(ValueTransformer(QStringLiteral("WorkspaceElementToActionIsHiddenTransformer"), true,
        [](const QVariant &value) -> QVariant {
            const Action *action = objectAs<Action>(value);
            return action ? QVariant(action->isHidden()) : QVariant();
        },
        writingInto([](Action &action, const QVariant &value) {
            action.setIsHidden(isNumber(value) && booleanValue(value));
        })));
    list.append(ValueTransformer(QStringLiteral("WorkspaceElementToActionLaunchDelayTransformer"), true,
        [](const QVariant &value) -> QVariant {
            const Action *action = objectAs<Action>(value);
            // An unset delay gives an invalid QVariant, which keeps it distinct from a delay of 0.
            if (!action || !action->launchDelay())
                return {};
            return *action->launchDelay();
        },
        writingInto([](Action &action, const QVariant &value) {
            // A value that is not a number writes 0.0, so this path sets a delay and does not
            // clear it.
            action.setLaunchDelay(isNumber(value) ? value.toDouble() : 0.0);
        })));
    list.append(ValueTransformer(QStringLiteral("WorkspacesToNumberOfArchivedTransformer"), true,
        [](const QVariant &value) -> QVariant {
            if (value.typeId() != QMetaType::QVariantList)
                return {};
            int count = 0;
            for (const QVariant &item : value.toList()) {
                const Workspace *workspace = objectAs<Workspace>(item);
                // Items that are not workspaces are passed over, so a mixed list still gives a
                // count, and an empty list gives 0.
                if (workspace && workspace->isArchived())
                    ++count;
            }
            return count;
        }));
    list.append(ValueTransformer(QStringLiteral("ResourceToWorkspaceNameTransformer"), true,
        [](const QVariant &value) -> QVariant {
            const Action *action = objectAs<Action>(value);
            if (!action)
                return {};
            for (const WorkspacePointer &workspace : WorkspaceStore::shared().workspaces()) {
                for (const WorkspaceElementPointer &element : workspace->elements()) {
                    // Compares addresses, so another resource with equal content does not match.
                    // The first workspace holding the resource supplies the name; a resource found
                    // in none gives an invalid QVariant.
                    if (element.get() == action)
                        return workspace->name();
                }
            }
            return {};
        }));
    list.append(ValueTransformer(QStringLiteral("WorkspaceToHasAvailableResourcesTransformer"), true,
        [](const QVariant &value) -> QVariant {
            const Workspace *workspace = objectAs<Workspace>(value);
            if (!workspace)
                return {};
            return workspace->availableAutomaticActions().isEmpty();
        }));
    list.append(ValueTransformer(QStringLiteral("ActionApplicationsToIsRemovingEnabledTransformer"), true,
        [](const QVariant &value) -> QVariant {
            // A list of applications, each given by its path: only the first one counts.
            QStringList paths;
            if (value.typeId() == QMetaType::QStringList) {
                paths = value.toStringList();
            } else if (value.typeId() == QMetaType::QVariantList) {
                for (const QVariant &item : value.toList())
                    paths.append(item.toString());
            } else {
                return false;
            }
            // Must come before first(), which requires a list that is not empty.
            if (paths.isEmpty())
                return false;
            return isInsideFolder(paths.first(), pluginsFolder());
        }));
    return list;
}

// The function-local static is constructed on first use, so the order in which other static
// objects are set up does not matter.
std::function<QString()> &pluginsFolderProvider()
{
    static std::function<QString()> provider;
    return provider;
}

} // namespace

ValueTransformer::ValueTransformer(QString name, bool registered, Forward forward, Reverse reverse)
    : m_name(std::move(name))
    , m_registered(registered)
    , m_forward(std::move(forward))
    , m_reverse(std::move(reverse))
{ }

QVariant ValueTransformer::reverseTransformedValue(const QVariant &value, const QVariant &target) const
{
    // Calling an empty std::function would throw, so a converter without a reverse answers with an
    // invalid value.
    if (!m_reverse)
        return {};
    return m_reverse(value, target);
}

const QList<ValueTransformer> &ValueTransformer::all()
{
    // Built on the first call and unchanged afterwards. The pointers named() hands out point into
    // this list and rely on it staying unmodified.
    static const QList<ValueTransformer> transformers = makeTransformers();
    return transformers;
}

const ValueTransformer *ValueTransformer::named(const QString &name)
{
    for (const ValueTransformer &transformer : all()) {
        if (transformer.name() == name)
            return &transformer;
    }
    return nullptr;
}

namespace ValueTransformers {

QVariant objectValue(QObject *object)
{
    // The parameter's static type is what gets stored, so an Action passed in is held as a QObject
    // pointer, the exact type objectFrom() tests for.
    return QVariant::fromValue(object);
}

QObject *objectFrom(const QVariant &value)
{
    // A QVariant made directly from an Action pointer has another type id and gives null here;
    // wrap model objects with objectValue().
    if (value.typeId() != QMetaType::QObjectStar)
        return nullptr;
    return value.value<QObject *>();
}

bool isInsideFolder(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist. Without this check an empty
    // folder would become "/" below and match every absolute path.
    if (canonicalPath.isEmpty() || canonicalFolder.isEmpty())
        return false;
    // The closing slash makes the prefix end at a component boundary. The root folder already ends
    // in one and must not get a second.
    if (!canonicalFolder.endsWith(QLatin1Char('/')))
        canonicalFolder.append(QLatin1Char('/'));
    // The size test matters for the root: "/" starts with "/" but does not lie inside itself.
    return canonicalPath.startsWith(canonicalFolder) && canonicalPath.size() > canonicalFolder.size();
}

void setPluginsFolderProvider(std::function<QString()> provider)
{
    pluginsFolderProvider() = std::move(provider);
}

QString pluginsFolder()
{
    // An empty function counts as no provider, so setting one brings back the default folder.
    if (pluginsFolderProvider())
        return pluginsFolderProvider()();
    return appPath(AppPath::pluginsFolder);
}

} // namespace ValueTransformers
