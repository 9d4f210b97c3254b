#pragma once

#include "framework/foundation/ValueTransformer.h"

#include <QUrl>
#include <QVariant>

#include <optional>

// The named value transformers of the editor's panes and of the settings: each converts
// between what a model property holds and what a control shows (a resource and a Boolean, a
// launch delay and a pop-up index, a separator height and a segment, a URL and a text).
// registerEditorValueTransformers() registers one instance of each under its class name; a
// control looks its transformer up by that name and applies it itself.
//
// Values travel as QVariant: numbers as integer or floating-point types, texts as QString,
// URLs as QUrl, workspace elements as QObject pointers (the item models' element role);
// an invalid QVariant is "none". Values of an unexpected kind never fail: they map to none
// (or to the answer each class names). No transformer keeps anything between calls; where
// a reverse answer depends on what the bound property holds now, the control passes that
// as the current value, and writing the answer into its element is the control's own step.

namespace EditorValues {

// The integer a value holds: integer types, and floating-point values without a fraction.
// Booleans are not numbers here.
std::optional<qint64> integerValue(const QVariant &value);
// Whether the value is a number at all (integer or floating-point).
bool isNumber(const QVariant &value);

} // namespace EditorValues

// A launch delay (seconds) -> whether the "delay" option is on: any number, 0 included,
// gives 1; none or anything else 0. Back: an integer other than 0 -> the same number of
// seconds; 0, none or a value that is no integer -> none (no delay).
class ActionLaunchDelayToLaunchOptionTransformer : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<int>(); }
    QVariant transformedValue(const QVariant &value) const override;
    using ValueTransformer::reverseTransformedValue;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};

// A resource -> its delay option: with a launch delay, 0 when the delay's whole seconds are
// below 1, else 1; a resource without a delay, or anything else -> none. Back: a number ->
// the launch delay to store (that number of seconds); anything else -> none (no delay).
class WorkspaceElementToActionLaunchOptionTransformer : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<int>(); }
    QVariant transformedValue(const QVariant &value) const override;
    using ValueTransformer::reverseTransformedValue;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};

// A workspace element -> the same object (a resource or a separator); anything else -> none.
class WorkspaceElementTransformer : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override;
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &value) const override;
};

// A browser style's identifier -> its segment: "standard" 0, "compact" 1, any other text or
// none -> none. Back: 0 -> "standard", 1 -> "compact", anything else -> none.
class StringToSelectedSegmentTransformer : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<int>(); }
    QVariant transformedValue(const QVariant &value) const override;
    using ValueTransformer::reverseTransformedValue;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};

// A resource -> whether it is enabled; anything else -> none.
class WorkspaceElementToCellTextFieldIsEnabled : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<bool>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &value) const override;
};

// A URL -> its text, without white space and line breaks at either end; anything else ->
// none. Back: a text, trimmed the same way -> the URL it reads as; none for a text that is no
// valid URL (an empty one included) and for anything that is not a text.
class CustomURLStringToURLTransformer : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QUrl>(); }
    QVariant transformedValue(const QVariant &value) const override;
    using ValueTransformer::reverseTransformedValue;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};

// A separator's height -> its height option: 10 small (0), 25 normal (1), 40 large (2), any
// other integer custom (3); none or no integer -> none. Back: 0 -> 10, 1 -> 25, 2 -> 40;
// 3 (custom) -> the height the separator has now (the current value) when it is an integer,
// else 10; anything else -> 10.
class SeparatorHeightToHeightOptionTransformer : public ValueTransformer
{
public:
    enum class HeightOption { small = 0, normal = 1, large = 2, custom = 3 };
    static std::optional<HeightOption> heightOption(qint64 rawValue);
    static constexpr int smallHeight = 10;
    static constexpr int normalHeight = 25;
    static constexpr int largeHeight = 40;

    QMetaType transformedValueClass() const override { return QMetaType::fromType<int>(); }
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value, const QVariant &current) const override;
};

// A text -> whether sorting is on: true for an empty text, false for any other text; true
// for none and anything that is not a text.
class StringToEnableSortingTransformer : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<bool>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &value) const override;
};

// A resource -> its launch mode's raw value (0 by hand, 1 on start, 2 on finish); anything
// else -> none. Back: 0, 1 or 2 -> the same raw value, for the control to store as its
// resource's launch mode; any other value -> none (nothing is stored).
class WorkspaceElementToLaunchOptionIndexTransformer : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<int>(); }
    QVariant transformedValue(const QVariant &value) const override;
    using ValueTransformer::reverseTransformedValue;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};

// Registers the editor's transformers (IconNameToIconImageTransformer first) under their
// class names; registering again replaces them.
void registerEditorValueTransformers();
