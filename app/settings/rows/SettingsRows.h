#pragma once

#include <QGroupBox>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class QCheckBox;
class Setting;
class QComboBox;
class QLabel;
class QVBoxLayout;

// The pieces every settings page is made of, so that all rows look alike: a title with an
// optional line of explanation on the leading side and the control on the trailing side.
// Controls bound to a setting write it the moment they change (there is no Apply) and follow
// changes of the setting made elsewhere.

// The leading label of a row: the title, and under it, only when there is one, the comment
// in a smaller, dimmed font.
class SettingsRowLabel : public QWidget
{
    Q_OBJECT

public:
    SettingsRowLabel(const QString &title, const std::optional<QString> &comment, QWidget *parent = nullptr);
    QLabel *titleLabel() const { return m_title; }
    // None for a row without comment.
    QLabel *commentLabel() const { return m_comment; }

private:
    QLabel *m_title;
    QLabel *m_comment = nullptr;
};

// A row: the title (and comment), a stretch, then the control at the trailing edge. The control
// takes the title as its accessible name (and the comment as its description), and the title
// is its label (its buddy, a sibling), which names it where its own name is its value.
QWidget *makeTrailingRow(const QString &title, const std::optional<QString> &comment, QWidget *control);

// A section of a page: a header over its rows.
class SettingsSection : public QGroupBox
{
    Q_OBJECT

public:
    explicit SettingsSection(const QString &header, QWidget *parent = nullptr);
    void addRow(QWidget *row);
    void addFooter(const QString &text);

private:
    QVBoxLayout *m_rows;
};

// A page: its sections from top to bottom, scrolled when the window is too small.
class SettingsFormPage : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsFormPage(QWidget *parent = nullptr);
    SettingsSection *addSection(const QString &header);
    void addWidget(QWidget *widget);
    // Ends the page: the sections keep to the top.
    void finish();

private:
    QVBoxLayout *m_sections;
};

// A switch bound to a declared Boolean setting: it shows the setting as the program reads it
// (its default while the user has chosen nothing) and writes it when toggled.
QCheckBox *makeSettingToggle(const Setting &setting, QWidget *parent = nullptr);
// The toggle in a row of its own, under the setting's label and comment.
QWidget *makeToggleRow(const Setting &setting, const QString &objectName);

struct PickerOption
{
    QString text;
    QVariant value;
};

// A pop-up bound to a declared setting: each option stores its value when chosen. A stored
// value that matches no option leaves the pop-up without a selection (the setting is not
// touched).
QComboBox *makeSettingPicker(const Setting &setting, const QList<PickerOption> &options, QWidget *parent = nullptr);
// The pop-up (named objectName) in a row of its own, under the setting's label and comment.
QWidget *makePickerRow(const Setting &setting, const QList<PickerOption> &options, const QString &objectName);
// Whether two setting values are the same choice (numbers of any width, Booleans, texts).
bool sameSettingValue(const QVariant &a, const QVariant &b);
