#pragma once

#include "modules/KivExternalViews/StoredShortcut.h"

#include <QFrame>
#include <QMetaObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;

namespace platform {
class UserDefaults;
}

namespace KivExternalViews {

// Decides which key combinations a recorder takes: a key with Command (Ctrl) or Control
// (Super), a function key alone, and, once switched on, a key with Option (Alt) alone.
// Shift alone never makes a shortcut. Shared by the recorders that are given it.
class ShortcutValidator
{
public:
    bool allowAnyShortcutWithOptionModifier = false;

    bool isValid(int keyCode, quint64 modifierFlags) const;
};

// Records a key combination from the keyboard. A click (or Space) starts recording; the
// next key pressed with its modifiers becomes the shortcut when the validator takes it.
// While recording, Escape cancels and Backspace or Delete clears the shortcut. The key caps
// of the shortcut are drawn in the field, with a clear button after them.
//
// To assistive technology it is a button named by its row (its accessible name), whose press
// starts recording and whose value is the shortcut as text ("Ctrl+Alt+K"), or what it asks
// for; the clear button is a named button of its own.
//
// Bound to a setting, it shows what the setting holds and writes every recorded or cleared
// shortcut there (in the stored form of StoredShortcut), following later changes of the
// setting too.
class ShortcutRecorder : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutRecorder(QWidget *parent = nullptr);
    ~ShortcutRecorder() override;

    const std::optional<StoredShortcut> &shortcut() const { return m_shortcut; }
    // Sets the shown value; no change report.
    void setShortcut(const std::optional<StoredShortcut> &shortcut);

    void bindToDefaultsKey(const QString &key, platform::UserDefaults *store = nullptr);
    const QString &defaultsKey() const { return m_defaultsKey; }

    void setValidator(std::shared_ptr<ShortcutValidator> validator);
    const std::shared_ptr<ShortcutValidator> &validator() const { return m_validator; }

    // No border and no background of its own, for a field that draws them.
    void setFlatStyle(bool flat);
    bool isRecording() const { return m_isRecording; }
    void startRecording();
    void stopRecording();
    // The modifiers held while recording, before a key completes them.
    quint64 pendingModifierFlags() const { return m_pendingFlags; }
    // What the recorder holds, as a screen reader reads it: the shortcut, "Type a shortcut"
    // while recording, "No shortcut" without one.
    QString valueText() const;
    // The button that clears the shortcut, shown while there is one to clear.
    QAbstractButton *clearButton() const { return m_clear; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // The user recorded or cleared a shortcut.
    void shortcutChanged(const std::optional<KivExternalViews::StoredShortcut> &shortcut);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void commit(const std::optional<StoredShortcut> &shortcut);
    QRectF clearButtonRect() const;
    // Shows the clear button where there is a shortcut to clear and tells assistive
    // technology the new value.
    void valueChanged();

    std::optional<StoredShortcut> m_shortcut;
    QAbstractButton *m_clear;
    std::shared_ptr<ShortcutValidator> m_validator;
    QString m_defaultsKey;
    platform::UserDefaults *m_store = nullptr;
    QMetaObject::Connection m_storeConnection;
    bool m_isRecording = false;
    bool m_flat = false;
    quint64 m_pendingFlags = 0;
};

// The recorder in a rounded field of 150 × 24 points: bound to a value (the callback keeps
// it) when one is given, else to the setting of the key.
class ShortcutView : public QFrame
{
    Q_OBJECT

public:
    ShortcutView(const QString &key, std::shared_ptr<ShortcutValidator> validator, QWidget *parent = nullptr);
    ShortcutRecorder *recorder() const { return m_recorder; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ShortcutRecorder *m_recorder;
};

// A settings row: the title on the left, the shortcut field of the setting on the right.
class LabeledShortcutView : public QWidget
{
    Q_OBJECT

public:
    LabeledShortcutView(const QString &title, const QString &key, std::shared_ptr<ShortcutValidator> validator,
        QWidget *parent = nullptr);
    ShortcutView *shortcutView() const { return m_view; }

private:
    ShortcutView *m_view;
};

// From now on the action runs whenever the shortcut kept under the setting is pressed
// anywhere (the foundation's global shortcut monitor); a later change of the setting moves
// the binding to the new shortcut, and removing it ends it. Main thread.
void bindGlobalShortcut(const QString &defaultsKey, std::function<void()> action, platform::UserDefaults *store = nullptr);

} // namespace KivExternalViews
