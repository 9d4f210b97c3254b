/*
 * Holds a fixed table of named conversions between model values and what controls show.
 * makeMembers() lists the conversion functions, all() wraps them once into shared
 * FunctionTransformer objects, and both named() and registerAll() hand out those same objects.
 * Values travel as QVariant and are checked by exact type, with model objects carried as plain
 * QObject pointers. Edits go back through writeIntoResource(), which runs a member's reverse
 * function and passes the answer to the matching setter of an Action. The plug-ins folder is
 * looked up at the time of each conversion, so its provider can be replaced after the table is
 * built.
 */
#include "app/editor/elements/ElementValueTransformers.h"

#include "app/model/Action.h"
#include "app/model/AppPaths.h"
#include "app/model/Separator.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"

#include <QColor>
#include <QFileInfo>
#include <QUrl>

namespace {

// Tests the stored type, not convertibility: a number or a byte array is not text here, although
// QVariant could turn it into a string.
bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

// A bool counts as a number, while a string of digits such as "5" does not.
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
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return qint64(value.toDouble());
    return value.toLongLong();
}

// Fractions count here, unlike in integerValue(): 0.5 is true, although its integer value is 0.
bool booleanValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return value.toDouble() != 0.0;
    return value.toLongLong() != 0;
}

// Trailing slashes are dropped first, so "/a/b/" gives "b". The loop stops at one character, which
// keeps the root "/" as its own name. Without any slash lastIndexOf() gives -1, and mid(0) returns
// the whole text.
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
    qsizetype start = 0;
    qsizetype end = text.size();
    // For two spaces, "a b" and a tab, start stops at 2 and end goes from 6 to 5, which leaves "a
    // b". In a text of blanks alone start reaches end, the second loop does not run and the result
    // is empty.
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Shared by three members of the table, so a change here reaches all three. Anything but an Action
// gives an empty value rather than false.
QVariant negatedIsAutomatic(const QVariant &value)
{
    if (const Action *action = ElementValueTransformers::objectAs<Action>(value))
        return !action->isAutomatic();
    return {};
}

// A member made of its two functions; without a reverse function it does not go back.
class FunctionTransformer final : public ValueTransformer
{
public:
    using Function = std::function<QVariant(const QVariant &)>;

    // The forward function must be set, as transformedValue() calls it without a check. The
    // reverse one may be left empty.
    FunctionTransformer(QMetaType type, Function forward, Function reverse = {})
        : m_type(type)
        , m_forward(std::move(forward))
        , m_reverse(std::move(reverse))
    { }

    QMetaType transformedValueClass() const override { return m_type; }
    // The presence of a reverse function is the only thing that decides this; no separate flag has
    // to be kept in step.
    bool allowsReverseTransformation() const override { return bool(m_reverse); }
    QVariant transformedValue(const QVariant &value) const override { return m_forward(value); }
    using ValueTransformer::reverseTransformedValue;
    QVariant reverseTransformedValue(const QVariant &value) const override
    {
        return m_reverse ? m_reverse(value) : QVariant();
    }

private:
    QMetaType m_type;
    Function m_forward;
    Function m_reverse;
};

using Entry = std::pair<QString, std::shared_ptr<ValueTransformer>>;

// One row of the table before it is wrapped. The name is a string literal in Latin-1, which all()
// turns into a QString.
struct Member
{
    const char *name;
    QMetaType type;
    FunctionTransformer::Function forward;
    // Left out for a conversion that works in one direction only.
    FunctionTransformer::Function reverse = {};
};

// The way back for the two yes-or-no members. The answer is a bool for any input: 2 gives true,
// while an empty value or the text "true" gives false because neither is a number.
QVariant booleanAnswer(const QVariant &value)
{
    return isNumber(value) && booleanValue(value);
}

// Each forward function has to cope with input of any type. Many answer a wrong type with an empty
// value, but several give a fixed true or false instead, so check the member before relying on an
// empty answer.
QList<Member> makeMembers()
{
    using namespace ElementValueTransformers;
    const QMetaType boolean = QMetaType::fromType<bool>();
    const QMetaType text = QMetaType::fromType<QString>();
    const QMetaType object = QMetaType::fromType<QObject *>();
    QList<Member> list;
    list.append({"StringNSUrlTransformer", QMetaType::fromType<QUrl>(),
        [](const QVariant &value) -> QVariant {
            if (!isText(value))
                return {};
            return QUrl::fromLocalFile(value.toString());
        },
        [](const QVariant &value) -> QVariant {
            if (value.typeId() != QMetaType::QUrl)
                return {};
            const QUrl url = value.toUrl();
            // A URL that is not a local file gives just its path part; scheme and host are lost.
            return url.isLocalFile() ? url.toLocalFile() : url.path();
        }});
    list.append({"StringToBoolTransformer", boolean,
        [](const QVariant &value) -> QVariant { return isText(value) && !value.toString().isEmpty(); }});
    // The exact opposite of the member above for any input: a value that is not text gives false
    // there and true here.
    list.append({"StringToBoolNegateTransformer", boolean,
        [](const QVariant &value) -> QVariant { return !isText(value) || value.toString().isEmpty(); }});
    list.append({"PathToFileNameTransformer", text,
        [](const QVariant &value) -> QVariant {
            if (!isText(value))
                return true;
            return lastPathComponent(value.toString());
        }});
    // Works on the truncated value, so 0.5 gives false and 1.5 gives true.
    list.append({"IntToBoolTransformer", boolean,
        [](const QVariant &value) -> QVariant { return isNumber(value) && integerValue(value) != 0; }});
    const FunctionTransformer::Function uppercase = [](const QVariant &value) -> QVariant {
        if (!isText(value))
            return {};
        return value.toString().toUpper();
    };
    // The same function serves both directions: going back does not restore the former case, it
    // puts what the control holds into upper case as well.
    list.append({"UppercaseTransformer", text, uppercase, uppercase});
    const FunctionTransformer::Function trimming = [](const QVariant &value) -> QVariant {
        if (!isText(value))
            return {};
        return trimmingSpacesAndTabs(value.toString());
    };
    // Trims on the way back too, so blanks typed at the ends of a control's text do not come
    // through.
    list.append({"TrimmingWhitespacesTransformer", text, trimming, trimming});
    list.append({"BoolToPurpleColorTransformer", QMetaType::fromType<QColor>(),
        [](const QVariant &value) -> QVariant {
            if (!isNumber(value))
                return false;
            // Uses the untruncated test, so 0.5 already gives the colour; zero gives full
            // transparency.
            return booleanValue(value) ? QColor(0x8F, 0x35, 0x96) : QColor(Qt::transparent);
        }});
    list.append({"WorkspaceElementToActionTransformer", object,
        [](const QVariant &value) -> QVariant {
            Action *action = objectAs<Action>(value);
            return action ? objectValue(action) : QVariant();
        }});
    list.append({"WorkspaceElementToSeparatorTransformer", object,
        [](const QVariant &value) -> QVariant {
            Separator *separator = objectAs<Separator>(value);
            return separator ? objectValue(separator) : QVariant();
        }});
    // A plain yes or no: an Action, an empty value and any other input give false, not an empty
    // value.
    list.append({"WorkspaceElementToBoxIsHiddenTransformer", boolean,
        [](const QVariant &value) -> QVariant { return objectAs<Separator>(value) != nullptr; }});
    list.append({"WorkspaceElementToNegatedIsAutomaticTransformer", boolean,
        negatedIsAutomatic});
    list.append({"WorkspaceElementToHiddenTransformer", boolean, negatedIsAutomatic});
    list.append({"WorkspaceElementToHideLaunchOptionsTransformer", boolean,
        negatedIsAutomatic});
    list.append({"WorkspaceElementToHideDelayTimeTransformer", boolean,
        [](const QVariant &value) -> QVariant {
            const Action *action = objectAs<Action>(value);
            if (!action)
                return true;
            const std::optional<double> delay = action->launchDelay();
            // The delay is truncated before the comparison: 0.9 becomes 0 and gives true, while
            // 1.5 becomes 1 and leaves the answer to isAutomatic().
            if (!delay || qint64(*delay) < 1)
                return true;
            return !action->isAutomatic();
        }});
    list.append({"WorkspaceElementToActionIsAutomaticTransformer", boolean,
        [](const QVariant &value) -> QVariant {
            const Action *action = objectAs<Action>(value);
            return action ? QVariant(action->isAutomatic()) : QVariant();
        },
        booleanAnswer});
    list.append({"WorkspaceElementToActionIsHiddenTransformer", boolean,
        [](const QVariant &value) -> QVariant {
            const Action *action = objectAs<Action>(value);
            return action ? QVariant(action->isHidden()) : QVariant();
        },
        booleanAnswer});
    list.append({"WorkspaceElementToActionLaunchDelayTransformer", QMetaType::fromType<double>(),
        [](const QVariant &value) -> QVariant {
            const Action *action = objectAs<Action>(value);
            // An Action without a delay gives an empty value, which keeps it distinct from a delay
            // of 0.
            if (!action || !action->launchDelay())
                return {};
            return *action->launchDelay();
        },
        [](const QVariant &value) -> QVariant { return isNumber(value) ? value.toDouble() : 0.0; }});
    list.append({"WorkspacesToNumberOfArchivedTransformer", QMetaType::fromType<int>(),
        [](const QVariant &value) -> QVariant {
            // Only a QVariantList is counted; other input gives an empty value, not 0.
            if (value.typeId() != QMetaType::QVariantList)
                return {};
            int count = 0;
            for (const QVariant &item : value.toList()) {
                const Workspace *workspace = objectAs<Workspace>(item);
                // Items that are not workspaces are passed over: one archived workspace, one that
                // is not archived and a text together give 1.
                if (workspace && workspace->isArchived())
                    ++count;
            }
            return count;
        }});
    list.append({"ResourceToWorkspaceNameTransformer", text,
        [](const QVariant &value) -> QVariant {
            const Action *action = objectAs<Action>(value);
            if (!action)
                return {};
            // Searches the shared store by object identity, so a copy of an element with the same
            // id is not found. The first workspace that holds the Action supplies the name.
            for (const WorkspacePointer &workspace : WorkspaceStore::shared().workspaces()) {
                for (const WorkspaceElementPointer &element : workspace->elements()) {
                    if (element.get() == action)
                        return workspace->name();
                }
            }
            return {};
        }});
    list.append({"WorkspaceToHasAvailableResourcesTransformer", boolean,
        [](const QVariant &value) -> QVariant {
            const Workspace *workspace = objectAs<Workspace>(value);
            if (!workspace)
                return {};
            // True means that the list is empty: a workspace with at least one available automatic
            // action gives false.
            return workspace->availableAutomaticActions().isEmpty();
        }});
    list.append({"ActionApplicationsToIsRemovingEnabledTransformer", boolean,
        [](const QVariant &value) -> QVariant {
            // A list of applications, each given by its path: only the first one counts.
            QStringList paths;
            // Both list types are accepted because the paths may come as strings or wrapped one by
            // one in QVariant. A single path outside a list ends in the last branch and gives
            // false.
            if (value.typeId() == QMetaType::QStringList) {
                paths = value.toStringList();
            } else if (value.typeId() == QMetaType::QVariantList) {
                for (const QVariant &item : value.toList())
                    paths.append(item.toString());
            } else {
                return false;
            }
            if (paths.isEmpty())
                return false;
            return isInsideFolder(paths.first(), pluginsFolder());
        }});
    return list;
}

// Returns a reference so that the setter can replace the function in place. Being local to the
// function, it is constructed at the first call, whichever code gets there first.
std::function<QString()> &pluginsFolderProvider()
{
    static std::function<QString()> provider;
    return provider;
}

} // namespace

namespace ElementValueTransformers {

// The table is built at the first call and then kept until the program ends, so callers may hold
// on to the reference.
const QList<std::pair<QString, std::shared_ptr<ValueTransformer>>> &all()
{
    static const QList<Entry> transformers = [] {
        QList<Entry> entries;
        // The list from makeMembers() is a temporary that lives until the loop ends, which is why
        // its functions can be moved out instead of copied.
        for (Member &member : makeMembers()) {
            entries.append({QString::fromLatin1(member.name),
                std::make_shared<FunctionTransformer>(member.type, std::move(member.forward), std::move(member.reverse))});
        }
        return entries;
    }();
    return transformers;
}

// The match is exact and case-sensitive, and an unknown name gives null, so callers must check. It
// reads the table directly and works without registerAll().
std::shared_ptr<ValueTransformer> named(const QString &name)
{
    for (const Entry &entry : all()) {
        if (entry.first == name)
            return entry.second;
    }
    return nullptr;
}

// Registers the same objects that named() returns, so both ways of looking up a name lead to one
// transformer.
void registerAll()
{
    for (const Entry &entry : all())
        ValueTransformer::setValueTransformer(entry.second, entry.first);
}

// Accepts just the three names below, the ones with a setter to call. For any other name, even one
// in the table, it returns false and leaves the resource untouched. A member added with a reverse
// function therefore needs its own branch here before it can write.
bool writeIntoResource(const QString &name, const QVariant &controlValue, Action &resource)
{
    const std::shared_ptr<ValueTransformer> transformer = named(name);
    if (!transformer)
        return false;
    // The reverse functions of those three names turn unusable input into false or 0.0, so such
    // input is still written and reported as true.
    const QVariant answer = transformer->reverseTransformedValue(controlValue);
    if (name == QLatin1String("WorkspaceElementToActionIsAutomaticTransformer"))
        resource.setIsAutomatic(answer.toBool());
    else if (name == QLatin1String("WorkspaceElementToActionIsHiddenTransformer"))
        resource.setIsHidden(answer.toBool());
    else if (name == QLatin1String("WorkspaceElementToActionLaunchDelayTransformer"))
        resource.setLaunchDelay(answer.toDouble());
    else
        return false;
    return true;
}

} // namespace ElementValueTransformers

namespace ElementValueTransformers {

// Stores the pointer as QObject *, whatever the object's class: objectFrom() compares the exact
// type and would refuse a value holding an Action *. The value does not own the object, which must
// outlive its use.
QVariant objectValue(QObject *object)
{
    return QVariant::fromValue(object);
}

// Null has two causes: the value holds another type, or it holds a null pointer.
QObject *objectFrom(const QVariant &value)
{
    if (value.typeId() != QMetaType::QObjectStar)
        return nullptr;
    return value.value<QObject *>();
}

bool isInsideFolder(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    // Canonical paths have symbolic links and ".." resolved, so a link is judged by its target. A
    // path that does not exist comes back empty and counts as outside.
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalPath.isEmpty() || canonicalFolder.isEmpty())
        return false;
    // The closing slash keeps the comparison to whole folder names: without it "/p/mods2/x" would
    // count as inside "/p/mods". The root already ends in one.
    if (!canonicalFolder.endsWith(QLatin1Char('/')))
        canonicalFolder.append(QLatin1Char('/'));
    // The folder itself is not inside itself: "/p/mods" lacks the closing slash, and for the root,
    // where both texts are "/", the length test says no.
    return canonicalPath.startsWith(canonicalFolder) && canonicalPath.size() > canonicalFolder.size();
}

// Passing an empty function brings back the default folder.
void setPluginsFolderProvider(std::function<QString()> provider)
{
    pluginsFolderProvider() = std::move(provider);
}

// Asks the provider at each call and keeps no copy, so a provider may give a different folder from
// one call to the next.
QString pluginsFolder()
{
    if (pluginsFolderProvider())
        return pluginsFolderProvider()();
    return appPath(AppPath::pluginsFolder);
}

} // namespace ElementValueTransformers
