/*
 * Builds the rows of settings pages and ties their controls to settings. A row factory creates the
 * control, names it and hands it to makeTrailingRow(), which adopts it; a section then adopts the
 * row. Data runs both ways: a user's change is written with setValue(), and a change reported by
 * onChange() is shown with the control's signals blocked. Pickers find the option to show by
 * comparing values through sameSettingValue().
 */
#include "app/settings/rows/SettingsRows.h"

#include "framework/foundation/SettingDeclaration.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

void selectValue(QComboBox *picker, const QVariant &value)
{
    // Keeps a selection made by code silent for listeners of currentIndexChanged. The write to the
    // setting hangs on activated, which setCurrentIndex() does not emit.
    const QSignalBlocker blocker(picker);
    for (int i = 0; i < picker->count(); ++i) {
        if (sameSettingValue(picker->itemData(i), value)) {
            picker->setCurrentIndex(i);
            return;
        }
    }
    // Adding the first item to an empty combo box selects it, so without this an unmatched value
    // would show the first option, or the previous choice, as if it were stored.
    picker->setCurrentIndex(-1);
}

// The line of explanation under a row's title: smaller and dimmed.
void styleComment(QLabel *comment)
{
    comment->setTextFormat(Qt::PlainText);
    comment->setWordWrap(true);
    QFont small = comment->font();
    // Scales the inherited size, so a 10 pt font gives 8.5 pt.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    comment->setFont(small);
    comment->setForegroundRole(QPalette::PlaceholderText);
}

} // namespace

SettingsRowLabel::SettingsRowLabel(const QString &title, const std::optional<QString> &comment, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
{
    m_title->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_title);
    // Tests whether a comment is present, not whether it has text: an empty string still gets a
    // label and its spacing.
    if (comment) {
        m_comment = new QLabel(*comment, this);
        styleComment(m_comment);
        layout->addWidget(m_comment);
    }
}

// Takes over the control and replaces its accessible name, and its description when there is a
// comment. The returned row has no parent until it is put in a layout.
QWidget *makeTrailingRow(const QString &title, const std::optional<QString> &comment, QWidget *control)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    // The title is a sibling of the control, not inside a label widget of its own: Qt relates
    // a label to its buddy only among siblings, and a pop-up's own name is its value, so only
    // that relation says which row a pop-up belongs to.
    auto *titleLabel = new QLabel(title, row);
    titleLabel->setObjectName(QStringLiteral("rowTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    texts->addWidget(titleLabel);
    if (comment) {
        auto *commentLabel = new QLabel(*comment, row);
        commentLabel->setObjectName(QStringLiteral("rowComment"));
        styleComment(commentLabel);
        texts->addWidget(commentLabel);
    }
    layout->addLayout(texts, 1);
    control->setParent(row);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    control->setAccessibleName(title);
    if (comment)
        control->setAccessibleDescription(*comment);
    titleLabel->setBuddy(control);
    return row;
}

SettingsSection::SettingsSection(const QString &header, QWidget *parent)
    : QGroupBox(header, parent)
    , m_rows(new QVBoxLayout(this))
{
    setAccessibleName(header);
    m_rows->setSpacing(8);
}

// Adding to the section's layout also makes the section the row's parent, and rows appear in the
// order of the calls.
void SettingsSection::addRow(QWidget *row)
{
    m_rows->addWidget(row);
}

// The footer is appended like a row, so call this after the last addRow() to keep it at the
// bottom.
void SettingsSection::addFooter(const QString &text)
{
    auto *footer = new QLabel(text, this);
    footer->setTextFormat(Qt::PlainText);
    footer->setWordWrap(true);
    footer->setForegroundRole(QPalette::PlaceholderText);
    footer->setObjectName(QStringLiteral("footer"));
    m_rows->addWidget(footer);
}

SettingsFormPage::SettingsFormPage(QWidget *parent)
    : QWidget(parent)
    , m_sections(new QVBoxLayout(this))
{
    m_sections->setContentsMargins(16, 12, 16, 12);
    m_sections->setSpacing(14);
}

// The page owns the returned section; the caller only fills it.
SettingsSection *SettingsFormPage::addSection(const QString &header)
{
    auto *section = new SettingsSection(header, this);
    m_sections->addWidget(section);
    return section;
}

void SettingsFormPage::addWidget(QWidget *widget)
{
    m_sections->addWidget(widget);
}

// The stretch takes the spare height below everything added so far, so a section added later would
// sit under that gap.
void SettingsFormPage::finish()
{
    m_sections->addStretch(1);
}

QCheckBox *makeSettingToggle(const Setting &setting, QWidget *parent)
{
    auto *toggle = new QCheckBox(parent);
    // Set before the connection below exists, so showing the current value, perhaps just a
    // default, does not store it as a choice.
    toggle->setChecked(setting.toBool());
    QObject::connect(toggle, &QCheckBox::toggled, toggle, [setting](bool on) { setting.setValue(on); });
    setting.onChange(toggle, [toggle](const QVariant &value) {
        // toggled is also emitted for setChecked() calls from code, so without the blocker a
        // change made elsewhere would be written to the setting a second time.
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(value.toBool());
    });
    return toggle;
}

QWidget *makeToggleRow(const Setting &setting, const QString &objectName)
{
    QCheckBox *toggle = makeSettingToggle(setting);
    toggle->setObjectName(objectName);
    return makeTrailingRow(setting.label(), setting.comment(), toggle);
}

QComboBox *makeSettingPicker(const Setting &setting, const QList<PickerOption> &options, QWidget *parent)
{
    auto *picker = new QComboBox(parent);
    for (const PickerOption &option : options)
        picker->addItem(option.text, option.value);
    // Must follow the loop above, because the match is searched among the items already added.
    selectValue(picker, setting.value());
    // activated is emitted only for a user's choice, so selections made by selectValue() never
    // reach setValue(). The item's data is written with the type it was declared with.
    QObject::connect(picker, &QComboBox::activated, picker, [picker, setting](int index) {
        if (index >= 0)
            setting.setValue(picker->itemData(index));
    });
    setting.onChange(picker, [picker](const QVariant &value) { selectValue(picker, value); });
    return picker;
}

QWidget *makePickerRow(const Setting &setting, const QList<PickerOption> &options, const QString &objectName)
{
    QComboBox *picker = makeSettingPicker(setting, options);
    picker->setObjectName(objectName);
    return makeTrailingRow(setting.label(), setting.comment(), picker);
}

// Compares by kind before value, so nothing is converted across kinds: the text "2" differs from
// the number 2, and true differs from 1. An invalid value equals nothing, not even another invalid
// one.
bool sameSettingValue(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return false;
    const auto isText = [](const QVariant &v) { return v.typeId() == QMetaType::QString; };
    const auto isBool = [](const QVariant &v) { return v.typeId() == QMetaType::Bool; };
    if (isText(a) || isText(b))
        return isText(a) && isText(b) && a.toString() == b.toString();
    if (isBool(a) || isBool(b))
        return isBool(a) && isBool(b) && a.toBool() == b.toBool();
    // Only values that are neither text nor Boolean get here; if either yields no integer, the two
    // count as different.
    const std::optional<qint64> x = platform::UserDefaults::storedInteger(a);
    const std::optional<qint64> y = platform::UserDefaults::storedInteger(b);
    return x && y && *x == *y;
}
