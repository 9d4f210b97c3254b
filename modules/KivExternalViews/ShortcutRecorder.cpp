/*
 * Records keyboard shortcuts, keeps them in settings and runs actions when they are pressed
 * anywhere. In the recorder, key events gather the held modifiers until a key completes a
 * combination the validator takes; commit() then ends recording, updates the shown value, writes
 * the bound setting and emits the change. Changes of the setting come back through the store's
 * signal and update the display without a change report. The framed field and the titled row wrap
 * such a recorder. Global bindings listen to the store's signal too, so a newly recorded shortcut
 * moves its action without the recorder knowing of them.
 */
#include "modules/KivExternalViews/ShortcutRecorder.h"

#include "modules/KivExternalViews/KeyCaps.h"

#include "framework/foundation/ShortcutMonitor.h"
#include "platform/Async.h"
#include "platform/Event.h"
#include "platform/KeyMap.h"
#include "platform/UserDefaults.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>

#include <map>

// The threshold is warning, so the info message about a failed grab in rebind() stays hidden until
// logging rules enable it.
Q_LOGGING_CATEGORY(lcExternalViews, "quillary.kivexternalviews", QtWarningMsg)

namespace KivExternalViews {

namespace {

// Keys that cannot complete a shortcut. Some of them, such as AltGr and Caps Lock, have no flag in
// flagOfModifierKey(), so pressing one adds nothing to the pending modifiers.
bool isModifierKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Shift:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

// The flag of a modifier key itself: the window system reports the modifiers held before
// the key went down (or before it came up).
quint64 flagOfModifierKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Control:
        return platform::ModifierFlag::Command;
    case Qt::Key_Alt:
        return platform::ModifierFlag::Option;
    case Qt::Key_Shift:
        return platform::ModifierFlag::Shift;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return platform::ModifierFlag::Control;
    default:
        return 0;
    }
}

// A null store means the standard one, both for recorders and for global bindings.
platform::UserDefaults &storeOrStandard(platform::UserDefaults *store)
{
    return store ? *store : platform::UserDefaults::standard();
}

// The round clear button after the caps: a button of its own, so that a screen reader finds
// it, names it and presses it.
class ClearShortcutButton : public QAbstractButton
{
public:
    explicit ClearShortcutButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("clearShortcutButton"));
        // The keyboard clears with Backspace while recording; the field keeps the focus.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setAccessibleName(ShortcutRecorder::tr("Clear shortcut"));
        setToolTip(accessibleName());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF button = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor circle = palette().color(QPalette::Text);
        // The circle darkens while the button is held down, as feedback for the press.
        circle.setAlphaF(isDown() ? 0.55f : 0.35f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(circle);
        painter.drawEllipse(button);
        painter.setPen(QPen(palette().color(QPalette::Base), 1.5));
        // Insets of 32% on each side leave the middle 36% of the button for the cross.
        const QRectF cross = button.adjusted(button.width() * 0.32, button.height() * 0.32, -button.width() * 0.32,
            -button.height() * 0.32);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }
};

// The recorder as assistive technology meets it (see the header): a button whose value is
// the shortcut, not a nameless filler whose name changes with every shortcut.
class ShortcutRecorderAccessible : public QAccessibleWidget
{
public:
    explicit ShortcutRecorderAccessible(ShortcutRecorder *recorder)
        : QAccessibleWidget(recorder, QAccessible::Button)
    { }

    QString text(QAccessible::Text kind) const override
    {
        const auto *recorder = static_cast<const ShortcutRecorder *>(widget());
        if (kind == QAccessible::Value)
            return recorder->valueText();
        // The fallback applies just while no accessible name is set; LabeledShortcutView sets the
        // row's title, which then wins.
        if (kind == QAccessible::Name && recorder->accessibleName().isEmpty())
            return ShortcutRecorder::tr("Shortcut");
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // Pressing through assistive technology starts recording but does not toggle it off,
        // unlike a mouse press.
        if (action == pressAction())
            static_cast<ShortcutRecorder *>(widget())->startRecording();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// Qt offers a class name and its object to the installed factories. Null means this one does not
// handle the class, so others get their turn; the name match is what makes the downcast valid.
QAccessibleInterface *recorderAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(ShortcutRecorder::staticMetaObject.className()) && object && object->isWidgetType())
        return new ShortcutRecorderAccessible(static_cast<ShortcutRecorder *>(object));
    return nullptr;
}

} // namespace

// The tests run from general to special. Ctrl+K passes on its modifier, F5 passes alone or with
// Shift, and Shift+K fails. Alt+K passes just when the Option switch is on. A key code unknown to
// the key map fails whatever the modifiers.
bool ShortcutValidator::isValid(int keyCode, quint64 modifierFlags) const
{
    const std::optional<platform::KeyMap::Key> key = platform::KeyMap::keyForKeyCode(keyCode);
    if (!key)
        return false;
    if (modifierFlags & (platform::ModifierFlag::Command | platform::ModifierFlag::Control))
        return true;
    if (key->qtKey >= Qt::Key_F1 && key->qtKey <= Qt::Key_F35)
        return true;
    return allowAnyShortcutWithOptionModifier && (modifierFlags & platform::ModifierFlag::Option);
}

ShortcutRecorder::ShortcutRecorder(QWidget *parent)
    : QWidget(parent)
    , m_clear(new ClearShortcutButton(this))
    , m_validator(std::make_shared<ShortcutValidator>())
{
    // A static initialiser runs once however many recorders are made. It comes before
    // valueChanged() below, which may already lead Qt to ask for the accessible interface.
    static const bool installed = [] {
        QAccessible::installFactory(&recorderAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("shortcutRecorder"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    connect(m_clear, &QAbstractButton::clicked, this, [this] { commit(std::nullopt); });
    // Sets the first state of the clear button, which stays hidden as there is no shortcut yet.
    valueChanged();
}

ShortcutRecorder::~ShortcutRecorder()
{
    // Cut here, while the members still exist: the base class would drop the connection later,
    // after m_defaultsKey and the rest are destroyed.
    QObject::disconnect(m_storeConnection);
}

void ShortcutRecorder::setShortcut(const std::optional<StoredShortcut> &shortcut)
{
    // The early return also ends the echo of a recorder's own write, when the store reports a
    // value equal to the one already shown.
    if (m_shortcut == shortcut)
        return;
    m_shortcut = shortcut;
    valueChanged();
    update();
}

// Rebinding drops the old connection first, so a recorder follows one setting at a time. The store
// is kept as a plain pointer and must outlive its use here. The current value is loaded without
// emitting shortcutChanged.
void ShortcutRecorder::bindToDefaultsKey(const QString &key, platform::UserDefaults *store)
{
    QObject::disconnect(m_storeConnection);
    m_defaultsKey = key;
    m_store = &storeOrStandard(store);
    setShortcut(storedShortcut(key, m_store));
    m_storeConnection = connect(m_store, &platform::UserDefaults::valueChanged, this, [this](const QString &name) {
        if (name == m_defaultsKey)
            setShortcut(storedShortcut(m_defaultsKey, m_store));
    });
}

void ShortcutRecorder::setValidator(std::shared_ptr<ShortcutValidator> validator)
{
    // Null is replaced by a default validator, because keyPressEvent() uses m_validator without a
    // check.
    m_validator = validator ? std::move(validator) : std::make_shared<ShortcutValidator>();
}

void ShortcutRecorder::setFlatStyle(bool flat)
{
    m_flat = flat;
    update();
}

// m_shortcut is left alone, so cancelling brings the earlier shortcut back into view. Taking the
// focus is needed for key events to arrive, and makes another recorder that had it stop through
// its focusOutEvent().
void ShortcutRecorder::startRecording()
{
    m_isRecording = true;
    m_pendingFlags = 0;
    setFocus(Qt::OtherFocusReason);
    valueChanged();
    update();
}

void ShortcutRecorder::stopRecording()
{
    m_isRecording = false;
    m_pendingFlags = 0;
    valueChanged();
    update();
}

// The one way a user's choice is stored, with nullopt for clearing. The shown value is set before
// the write, so the store's signal finds it up to date. The signal to listeners goes last, after
// the setting has been written, and is sent even if the same shortcut was recorded again.
void ShortcutRecorder::commit(const std::optional<StoredShortcut> &shortcut)
{
    stopRecording();
    setShortcut(shortcut);
    if (!m_defaultsKey.isEmpty() && m_store) {
        if (shortcut)
            m_store->setValue(m_defaultsKey, archivedShortcutData(shortcut->keyCode, shortcut->modifierFlags));
        else
            m_store->removeValue(m_defaultsKey);
        m_store->synchronize();
    }
    Q_EMIT shortcutChanged(shortcut);
}

bool ShortcutRecorder::event(QEvent *event)
{
    // While recording every key combination is ours, also those the window uses.
    if (event->type() == QEvent::ShortcutOverride && m_isRecording) {
        // An accepted override makes Qt deliver the combination as a normal key press instead of
        // triggering a matching shortcut of the window.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ShortcutRecorder::keyPressEvent(QKeyEvent *event)
{
    if (!m_isRecording) {
        if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)) {
            startRecording();
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    const platform::Event key = platform::KeyMap::keyEvent(*event);
    // Bits outside the mask are dropped, so the tests for zero below mean that no modifier a
    // shortcut can hold is down.
    const quint64 flags = key.modifierFlags & StoredShortcut::modifierMask;
    if (isModifierKey(event->key())) {
        // Pressing Ctrl while Alt is held arrives with Alt alone in the event; adding the key's
        // own flag makes both caps appear at once.
        m_pendingFlags = flags | flagOfModifierKey(event->key());
        update();
        return;
    }
    // Escape, Backspace and Delete have their special meaning just without modifiers.
    // Ctrl+Backspace goes on to the validator and can be recorded.
    if (flags == 0 && event->key() == Qt::Key_Escape) {
        stopRecording();
        return;
    }
    if (flags == 0 && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)) {
        commit(std::nullopt);
        return;
    }
    // A negative code means the key has no place in the key map, so there is nothing to store.
    if (key.keyCode < 0 || !m_validator->isValid(key.keyCode, flags)) {
        // Not a shortcut: keep listening.
        m_pendingFlags = flags;
        update();
        return;
    }
    commit(StoredShortcut::make(key.keyCode, flags));
}

void ShortcutRecorder::keyReleaseEvent(QKeyEvent *event)
{
    if (m_isRecording) {
        // The event may still report the key that is coming up, so its flag is taken out. Letting
        // go of Alt while Ctrl stays down leaves the Ctrl cap alone.
        m_pendingFlags = platform::KeyMap::modifierFlags(event->modifiers()) & StoredShortcut::modifierMask
            & ~flagOfModifierKey(event->key());
        update();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void ShortcutRecorder::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The visible button normally receives clicks here itself; this covers a press that reaches
    // the recorder in the same area.
    if (m_shortcut && !m_isRecording && clearButtonRect().contains(event->position())) {
        commit(std::nullopt);
        return;
    }
    if (m_isRecording)
        stopRecording();
    else
        startRecording();
}

// The second press of a double click has already come as a press: taking it again as one
// would stop the recording the first press started.
void ShortcutRecorder::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void ShortcutRecorder::focusOutEvent(QFocusEvent *event)
{
    // Without the focus no more keys would arrive, so recording ends and the old shortcut stays.
    if (m_isRecording)
        stopRecording();
    QWidget::focusOutEvent(event);
}

// Used for the button's geometry, for hit testing and for the room left to the caps, so the three
// agree. In a field of 150 by 24 the side is 16, at x 130 and y 4.
QRectF ShortcutRecorder::clearButtonRect() const
{
    const double side = std::min<double>(height() - 4, 16);
    return QRectF(width() - side - 4, (height() - side) / 2, side, side);
}

QString ShortcutRecorder::valueText() const
{
    if (m_isRecording)
        return tr("Type a shortcut");
    return m_shortcut ? m_shortcut->readableText() : tr("No shortcut");
}

void ShortcutRecorder::valueChanged()
{
    // Runs after each change of the shortcut or the recording state, since both decide whether the
    // button shows and what the value text says.
    m_clear->setVisible(m_shortcut && !m_isRecording);
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, valueText());
        QAccessible::updateAccessibility(&event);
    }
}

void ShortcutRecorder::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_clear->setGeometry(clearButtonRect().toRect());
}

QSize ShortcutRecorder::sizeHint() const
{
    return QSize(150, 24);
}

void ShortcutRecorder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_flat) {
        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    if (m_isRecording) {
        QColor accent = palette().color(QPalette::Highlight);
        painter.setPen(QPen(accent, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }

    // Shown: the shortcut's caps, or while recording the modifiers held so far.
    std::optional<StoredShortcut> shown = m_isRecording ? std::nullopt : m_shortcut;
    if (m_isRecording && m_pendingFlags)
        shown = StoredShortcut {-1, m_pendingFlags};
    if (shown) {
        // Small caps as high as the field allows, centred in what the clear button leaves.
        const double available = width() - (m_isRecording ? 8 : clearButtonRect().width() + 12);
        double capHeight = std::max(4.0, height() - 3.0);
        QSizeF caps = KeyCaps::paintCompactShortcut(nullptr, QPointF(), *shown, capHeight);
        if (caps.width() > available) {
            // Scales the height by the missing width: caps 160 wide at height 17 with 106
            // available become about 11.3 high. The row is then measured again, because the font
            // size is rounded to whole pixels.
            capHeight *= available / caps.width();
            caps = KeyCaps::paintCompactShortcut(nullptr, QPointF(), *shown, capHeight);
        }
        const QPointF topLeft((available - caps.width()) / 2 + 4, (height() - caps.height()) / 2);
        KeyCaps::paintCompactShortcut(&painter, topLeft, *shown, capHeight);
    } else {
        QColor placeholder = palette().color(QPalette::Text);
        placeholder.setAlphaF(m_isRecording ? 0.8f : 0.5f);
        painter.setPen(placeholder);
        painter.drawText(rect(), Qt::AlignCenter, m_isRecording ? tr("Type shortcut") : tr("Record Shortcut"));
    }
}

ShortcutView::ShortcutView(const QString &key, std::shared_ptr<ShortcutValidator> validator, QWidget *parent)
    : QFrame(parent)
    , m_recorder(new ShortcutRecorder(this))
{
    setObjectName(QStringLiteral("shortcutView"));
    // The validator takes Option combinations for every one of its users.
    if (!validator)
        validator = std::make_shared<ShortcutValidator>();
    // Set on the caller's own object, so a recorder sharing this validator accepts Alt
    // combinations from now on too.
    validator->allowAnyShortcutWithOptionModifier = true;
    if (!key.isEmpty())
        m_recorder->bindToDefaultsKey(key);
    // The frame is painted by this view, so the recorder must leave out its own or two borders
    // would show.
    m_recorder->setFlatStyle(true);
    m_recorder->setValidator(std::move(validator));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(m_recorder);
    setFixedSize(150, 24);
    // Focus given to the view goes on to the recorder, which is the widget that handles the keys.
    setFocusProxy(m_recorder);
}

void ShortcutView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(palette().color(QPalette::Base));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
}

LabeledShortcutView::LabeledShortcutView(
    const QString &title, const QString &key, std::shared_ptr<ShortcutValidator> validator, QWidget *parent)
    : QWidget(parent)
    , m_view(new ShortcutView(key, std::move(validator), this))
{
    setObjectName(QStringLiteral("labeledShortcutView"));
    auto *label = new QLabel(title, this);
    // Keeps a title that contains markup characters from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(m_view->recorder());
    m_view->recorder()->setAccessibleName(title);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(m_view, 0, Qt::AlignVCenter);
}

namespace {

// The bindings of settings to global actions. Grabs cannot be given back to the monitor: a
// handler of an earlier shortcut checks that it is still the setting's current one.
class GlobalShortcutBindings : public QObject
{
public:
    static GlobalShortcutBindings &shared()
    {
        static GlobalShortcutBindings *bindings = new GlobalShortcutBindings;
        return *bindings;
    }

    void bind(const QString &key, std::function<void()> action, platform::UserDefaults &store)
    {
        // Settings are told apart by store and key together, so the same key in two stores has two
        // bindings. Binding a pair again replaces its action, and the observed flag keeps a second
        // signal connection from being made.
        Binding &binding = m_bindings[{&store, key}];
        binding.action = std::move(action);
        if (!binding.observed) {
            binding.observed = true;
            connect(&store, &platform::UserDefaults::valueChanged, this, [this, key, &store](const QString &name) {
                if (name == key)
                    rebind(key, store);
            });
        }
        rebind(key, store);
    }

private:
    struct Binding
    {
        std::function<void()> action;
        int generation = 0;
        bool observed = false;
    };

    void rebind(const QString &key, platform::UserDefaults &store)
    {
        Binding &binding = m_bindings[{&store, key}];
        // Raised before the early return, so removing the setting also retires the earlier
        // handler. If Ctrl+K was grabbed as generation 1 and the setting moves to Ctrl+J, the
        // count is 2, and the Ctrl+K handler, still holding 1, does nothing.
        const int generation = ++binding.generation;
        const std::optional<StoredShortcut> shortcut = storedShortcut(key, &store);
        if (!shortcut || shortcut->keyCode < 0)
            return;
        const std::pair<platform::UserDefaults *, QString> id {&store, key};
        const bool grabbed = ShortcutMonitor::instance().handleGlobalShortcut(
            shortcut->shortcut(), platform::whileAlive(this, [this, id, generation] {
                // Looked up at the time of the press, so the handler runs the action bound now and
                // not a copy from when the grab was made.
                const auto found = m_bindings.find(id);
                if (found != m_bindings.end() && found->second.generation == generation && found->second.action)
                    found->second.action();
            }));
        // A failed grab leaves the binding in place, and the next change of the setting tries
        // again.
        if (!grabbed)
            qCInfo(lcExternalViews) << "The shortcut of" << key << "could not be grabbed";
    }

    std::map<std::pair<platform::UserDefaults *, QString>, Binding> m_bindings;
};

} // namespace

void bindGlobalShortcut(const QString &defaultsKey, std::function<void()> action, platform::UserDefaults *store)
{
    GlobalShortcutBindings::shared().bind(defaultsKey, std::move(action), storeOrStandard(store));
}

} // namespace KivExternalViews
