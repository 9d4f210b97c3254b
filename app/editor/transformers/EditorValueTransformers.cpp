/*
 * Converts between model values and control values, with an invalid QVariant standing for no
 * answer. Forward calls first check the kind of the incoming value, through actionFrom() for
 * resources and EditorValues for numbers, and then map it. Reverse calls mostly read a control's
 * index or text and return what the control may store. The transformers hold no state, so one
 * shared instance of each, registered by name at the end, serves every control.
 */
#include "app/editor/transformers/EditorValueTransformers.h"

#include "app/browser/workspaces/BrowserStyle.h"
#include "app/editor/transformers/IconNameToIconImageTransformer.h"
#include "app/model/Action.h"
#include "app/model/WorkspaceElement.h"
#include "platform/UserDefaults.h"

#include <QUrl>

#include <cmath>

namespace {

// The flag is set for a pointer to any QObject subclass, so a QVariant holding a derived pointer
// passes as well as one holding a plain QObject pointer.
QObject *objectFrom(const QVariant &value)
{
    if (!value.isValid() || !value.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return nullptr;
    return value.value<QObject *>();
}

// qobject_cast passes null through, so callers need one null test for a value that is no object, a
// null pointer or an object of another class.
const Action *actionFrom(const QVariant &value)
{
    return qobject_cast<const Action *>(objectFrom(value));
}

bool isFloatingPoint(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Leading and trailing white space and line breaks.
QString trimmed(const QString &text)
{
    return text.trimmed();
}

} // namespace

namespace EditorValues {

std::optional<qint64> integerValue(const QVariant &value)
{
    if (const std::optional<qint64> integer = platform::UserDefaults::storedInteger(value))
        return integer;
    if (isFloatingPoint(value)) {
        const double number = value.toDouble();
        // The limit lies just below 2^53 (about 9.007e15), where a double still holds each whole
        // number exactly, so the cast can neither round nor overflow. 2.0 gives 2; 2.5, NaN and
        // infinity give nothing.
        if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) < 9.0e15)
            return qint64(number);
    }
    return std::nullopt;
}

bool isNumber(const QVariant &value)
{
    return platform::UserDefaults::storedInteger(value).has_value() || isFloatingPoint(value);
}

} // namespace EditorValues

QVariant ActionLaunchDelayToLaunchOptionTransformer::transformedValue(const QVariant &value) const
{
    // Only the kind of value counts, not its size: a delay of 0 still gives 1.
    return EditorValues::isNumber(value) ? 1 : 0;
}

QVariant ActionLaunchDelayToLaunchOptionTransformer::reverseTransformedValue(const QVariant &value) const
{
    const std::optional<qint64> integer = EditorValues::integerValue(value);
    // An index of 1 becomes a delay of 1.0 second, while 0 and 2.5 both end here as none.
    if (!integer || *integer == 0)
        return {};
    return QVariant(double(*integer));
}

QVariant WorkspaceElementToActionLaunchOptionTransformer::transformedValue(const QVariant &value) const
{
    const Action *action = actionFrom(value);
    // A resource without a delay gives none, not 0, so the two cases stay distinct for the caller.
    if (!action || !action->launchDelay())
        return {};
    // The whole seconds decide: half a second counts as no delay worth the option.
    return std::trunc(*action->launchDelay()) < 1 ? 0 : 1;
}

// Unlike the reverse of ActionLaunchDelayToLaunchOptionTransformer, this keeps zero and fractions:
// 0 gives 0.0 and 2.5 stays 2.5.
QVariant WorkspaceElementToActionLaunchOptionTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (!EditorValues::isNumber(value))
        return {};
    return QVariant(value.toDouble());
}

QMetaType WorkspaceElementTransformer::transformedValueClass() const
{
    return QMetaType::fromType<QObject *>();
}

QVariant WorkspaceElementTransformer::transformedValue(const QVariant &value) const
{
    // Hands back the QVariant as it came, so the pointer type stored in it is kept.
    return qobject_cast<WorkspaceElement *>(objectFrom(value)) ? value : QVariant();
}

QVariant StringToSelectedSegmentTransformer::transformedValue(const QVariant &value) const
{
    if (value.typeId() != QMetaType::QString)
        return {};
    const std::optional<BrowserStyle> style = BrowserStyle::fromIdentifier(value.toString());
    if (!style)
        return {};
    return style->isCompact() ? 1 : 0;
}

QVariant StringToSelectedSegmentTransformer::reverseTransformedValue(const QVariant &value) const
{
    // An empty optional equals neither 0 nor 1, so a value that is no integer falls through to
    // none without a test of its own.
    const std::optional<qint64> segment = EditorValues::integerValue(value);
    if (segment == 0)
        return BrowserStyle::standard().identifier;
    if (segment == 1)
        return BrowserStyle::compact().identifier;
    return {};
}

QVariant WorkspaceElementToCellTextFieldIsEnabled::transformedValue(const QVariant &value) const
{
    const Action *action = actionFrom(value);
    return action ? QVariant(action->isEnabled()) : QVariant();
}

QVariant CustomURLStringToURLTransformer::transformedValue(const QVariant &value) const
{
    if (value.typeId() != QMetaType::QUrl)
        return {};
    // Full encoding writes a space in a path as %20, which the strict parsing of the reverse call
    // accepts. An empty QUrl gives an empty text, not none.
    return trimmed(value.toUrl().toString(QUrl::FullyEncoded));
}

QVariant CustomURLStringToURLTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (value.typeId() != QMetaType::QString)
        return {};
    const QString text = trimmed(value.toString());
    if (text.isEmpty())
        return {};
    // Strict mode makes malformed text invalid, where the default tolerant mode would try to
    // correct it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    return url;
}

std::optional<SeparatorHeightToHeightOptionTransformer::HeightOption>
SeparatorHeightToHeightOptionTransformer::heightOption(qint64 rawValue)
{
    // The bounds must follow the enumerators, because the cast below does not check its number. A
    // new option 4 would need a higher limit here.
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return HeightOption(rawValue);
}

QVariant SeparatorHeightToHeightOptionTransformer::transformedValue(const QVariant &value) const
{
    const std::optional<qint64> height = EditorValues::integerValue(value);
    if (!height)
        return {};
    // 25 gives normal (1) and 30 gives custom (3). A height stored as 25.0 also matches, since
    // integerValue() has already made it an integer.
    switch (*height) {
    case smallHeight:
        return int(HeightOption::small);
    case normalHeight:
        return int(HeightOption::normal);
    case largeHeight:
        return int(HeightOption::large);
    default:
        return int(HeightOption::custom);
    }
}

QVariant SeparatorHeightToHeightOptionTransformer::reverseTransformedValue(const QVariant &value) const
{
    // With no current height to keep, custom (3) gives 10 on this path.
    return reverseTransformedValue(value, QVariant());
}

QVariant SeparatorHeightToHeightOptionTransformer::reverseTransformedValue(
    const QVariant &value, const QVariant &current) const
{
    const std::optional<qint64> raw = EditorValues::integerValue(value);
    // An unreadable value and an index out of range both become an empty option: 2 leads to 40,
    // while 7 leads to the small height, 10.
    const std::optional<HeightOption> option = raw ? heightOption(*raw) : std::nullopt;
    if (!option)
        return smallHeight;
    switch (*option) {
    case HeightOption::small:
        return smallHeight;
    case HeightOption::normal:
        return normalHeight;
    case HeightOption::large:
        return largeHeight;
    case HeightOption::custom:
        // Choosing "custom" keeps the separator's own height.
        if (const std::optional<qint64> height = EditorValues::integerValue(current))
            return int(*height);
        return smallHeight;
    }
    return smallHeight;
}

QVariant StringToEnableSortingTransformer::transformedValue(const QVariant &value) const
{
    if (value.typeId() != QMetaType::QString)
        return true;
    // An empty text gives the same answer as no text at all, so both states of the property leave
    // sorting on.
    return value.toString().isEmpty();
}

QVariant WorkspaceElementToLaunchOptionIndexTransformer::transformedValue(const QVariant &value) const
{
    const Action *action = actionFrom(value);
    return action ? QVariant(int(action->launch())) : QVariant();
}

QVariant WorkspaceElementToLaunchOptionIndexTransformer::reverseTransformedValue(const QVariant &value) const
{
    const std::optional<qint64> index = EditorValues::integerValue(value);
    // The last test catches numbers too large for int: 4294967297 narrows to 1 and would otherwise
    // pass as launch mode 1.
    if (!index || !Action::launchFromRawValue(int(*index)) || *index != int(*index))
        return {};
    return int(*index);
}

// Must run before a control looks up a transformer by name. The names are plain strings that the
// compiler does not compare with the classes, so renaming a class means changing its string and
// the lookups together.
void registerEditorValueTransformers()
{
    const auto add = [](std::shared_ptr<ValueTransformer> transformer, const char *name) {
        ValueTransformer::setValueTransformer(std::move(transformer), QString::fromLatin1(name));
    };
    add(std::make_shared<IconNameToIconImageTransformer>(), "IconNameToIconImageTransformer");
    add(std::make_shared<ActionLaunchDelayToLaunchOptionTransformer>(), "ActionLaunchDelayToLaunchOptionTransformer");
    add(std::make_shared<WorkspaceElementToActionLaunchOptionTransformer>(),
        "WorkspaceElementToActionLaunchOptionTransformer");
    add(std::make_shared<WorkspaceElementTransformer>(), "WorkspaceElementTransformer");
    add(std::make_shared<StringToSelectedSegmentTransformer>(), "StringToSelectedSegmentTransformer");
    add(std::make_shared<WorkspaceElementToCellTextFieldIsEnabled>(), "WorkspaceElementToCellTextFieldIsEnabled");
    add(std::make_shared<CustomURLStringToURLTransformer>(), "CustomURLStringToURLTransformer");
    add(std::make_shared<SeparatorHeightToHeightOptionTransformer>(), "SeparatorHeightToHeightOptionTransformer");
    add(std::make_shared<StringToEnableSortingTransformer>(), "StringToEnableSortingTransformer");
    add(std::make_shared<WorkspaceElementToLaunchOptionIndexTransformer>(),
        "WorkspaceElementToLaunchOptionIndexTransformer");
}
