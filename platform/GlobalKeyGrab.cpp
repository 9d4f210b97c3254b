#include "platform/GlobalKeyGrab.h"

#include "platform/KeyMap.h"
#include "platform/Logging.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QtGui/qguiapplication_platform.h>

#include <vector>
#include <xcb/xcb.h>

namespace platform {

namespace {

constexpr quint16 lockMask = XCB_MOD_MASK_LOCK;
constexpr xcb_keysym_t numLockKeysym = 0xff7f;

// A session without a way to grab keys: every grab fails.
class NoKeyGrab final : public GlobalKeyGrab
{
public:
    using GlobalKeyGrab::GlobalKeyGrab;
    bool isAvailable() const override { return false; }
    bool grab(const KeyChord &) override { return false; }
    void ungrab(const KeyChord &) override { }
};

xcb_keysym_t keysymForCharacter(char32_t character)
{
    if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff))
        return xcb_keysym_t(character);
    return xcb_keysym_t(0x01000000 | character);
}

QString textForKeysym(xcb_keysym_t keysym)
{
    char32_t character = 0;
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        character = char32_t(keysym);
    else if ((keysym & 0xff000000) == 0x01000000)
        character = char32_t(keysym & 0x00ffffff);
    if (character == 0)
        return {};
    return QString::fromUcs4(&character, 1);
}

// Grabs keys on the root windows of the application's own X connection, so that the
// presses arrive with the rest of its events and reach us on the main thread.
class X11KeyGrab final : public GlobalKeyGrab, public QAbstractNativeEventFilter
{
public:
    X11KeyGrab(xcb_connection_t *connection, QObject *parent)
        : GlobalKeyGrab(parent)
        , m_connection(connection)
    {
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
            m_roots.push_back(it.data->root);
        loadKeyboard();
        QCoreApplication::instance()->installNativeEventFilter(this);
        // The connection belongs to the application and ends with it; a grab kept past it
        // (a shared monitor destroyed at exit) must not touch it. The server drops the grabs.
        connect(QCoreApplication::instance(), &QObject::destroyed, this, [this] {
            m_connection = nullptr;
            m_grabs.clear();
        });
    }

    ~X11KeyGrab() override
    {
        if (!m_connection)
            return;
        QCoreApplication::instance()->removeNativeEventFilter(this);
        for (const Grab &grab : m_grabs)
            ungrabKey(grab);
        xcb_flush(m_connection);
    }

    bool isAvailable() const override { return m_connection != nullptr; }

    bool grab(const KeyChord &chord) override
    {
        if (!m_connection)
            return false;
        const std::optional<quint16> mask = KeyMap::x11Mask(chord.modifierFlags);
        if (!mask) {
            qCWarning(lcPlatform) << "The Function modifier cannot be grabbed; the shortcut stays off";
            return false;
        }
        const std::vector<xcb_keycode_t> keycodes = keycodesFor(chord);
        if (keycodes.empty()) {
            qCWarning(lcPlatform) << "No key of this keyboard makes the shortcut" << chord.character
                              << chord.keyCode.value_or(-1);
            return false;
        }
        bool all = true;
        for (xcb_keycode_t keycode : keycodes) {
            Grab grab {chord, keycode, *mask};
            if (!grabKey(grab)) {
                ungrabKey(grab);
                all = false;
                continue;
            }
            m_grabs.push_back(grab);
        }
        xcb_flush(m_connection);
        return all;
    }

    void ungrab(const KeyChord &chord) override
    {
        if (!m_connection)
            return;
        std::erase_if(m_grabs, [&](const Grab &grab) {
            if (!(grab.chord == chord))
                return false;
            ungrabKey(grab);
            return true;
        });
        xcb_flush(m_connection);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        const int type = event->response_type & 0x7f;
        if (type == XCB_MAPPING_NOTIFY) {
            regrabAfterMappingChange();
            return false;
        }
        if (type != XCB_KEY_PRESS)
            return false;
        auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
        // A press reported on a window of ours goes its ordinary way to that window.
        if (std::find(m_roots.begin(), m_roots.end(), press->event) == m_roots.end())
            return false;
        const quint16 state = press->state & ~(lockMask | m_numLockMask);
        const bool grabbed = std::any_of(m_grabs.begin(), m_grabs.end(),
            [&](const Grab &grab) { return grab.keycode == press->detail && grab.mask == (state & 0xff); });
        if (!grabbed)
            return false;
        Q_EMIT keyPressed(eventFor(press->detail, press->state));
        return true;
    }

private:
    struct Grab
    {
        KeyChord chord;
        xcb_keycode_t keycode;
        quint16 mask;
    };

    // The states the X server reports: Caps Lock and Num Lock must not stop the shortcut.
    std::vector<quint16> lockVariants() const
    {
        std::vector<quint16> variants {0, lockMask};
        if (m_numLockMask != 0) {
            variants.push_back(m_numLockMask);
            variants.push_back(quint16(m_numLockMask | lockMask));
        }
        return variants;
    }

    bool grabKey(const Grab &grab)
    {
        bool ok = true;
        for (xcb_window_t root : m_roots) {
            for (quint16 variant : lockVariants()) {
                const xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 1, root,
                    quint16(grab.mask | variant), grab.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
                if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
                    if (ok)
                        qCWarning(lcPlatform) << "Another program holds the key" << grab.keycode << "with modifiers"
                                          << grab.mask << "(X error" << int(error->error_code) << ")";
                    free(error);
                    ok = false;
                }
            }
        }
        return ok;
    }

    void ungrabKey(const Grab &grab)
    {
        for (xcb_window_t root : m_roots) {
            for (quint16 variant : lockVariants())
                xcb_ungrab_key(m_connection, grab.keycode, root, quint16(grab.mask | variant));
        }
    }

    void loadKeyboard()
    {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        m_minKeycode = setup->min_keycode;
        m_maxKeycode = setup->max_keycode;
        m_keysyms.clear();
        m_keysymsPerKeycode = 0;
        const auto count = quint8(m_maxKeycode - m_minKeycode + 1);
        if (auto *reply = xcb_get_keyboard_mapping_reply(
                m_connection, xcb_get_keyboard_mapping(m_connection, m_minKeycode, count), nullptr)) {
            m_keysymsPerKeycode = reply->keysyms_per_keycode;
            const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply);
            m_keysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply));
            free(reply);
        }
        m_numLockMask = XCB_MOD_MASK_2;
        if (auto *reply
            = xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr)) {
            const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(reply);
            const int perModifier = reply->keycodes_per_modifier;
            for (int modifier = 0; modifier < 8; ++modifier) {
                for (int i = 0; i < perModifier; ++i) {
                    const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
                    if (keycode != 0 && keysym(keycode, 0) == numLockKeysym)
                        m_numLockMask = quint16(1 << modifier);
                }
            }
            free(reply);
        }
    }

    void regrabAfterMappingChange()
    {
        std::vector<Grab> grabs;
        grabs.swap(m_grabs);
        for (const Grab &grab : grabs)
            ungrabKey(grab);
        loadKeyboard();
        std::vector<KeyChord> chords;
        for (const Grab &grab : grabs) {
            if (std::find(chords.begin(), chords.end(), grab.chord) == chords.end())
                chords.push_back(grab.chord);
        }
        for (const KeyChord &chord : chords)
            grab(chord);
    }

    xcb_keysym_t keysym(xcb_keycode_t keycode, int column) const
    {
        if (keycode < m_minKeycode || keycode > m_maxKeycode || column >= m_keysymsPerKeycode)
            return 0;
        const size_t index = size_t(keycode - m_minKeycode) * m_keysymsPerKeycode + column;
        return index < m_keysyms.size() ? m_keysyms[index] : 0;
    }

    std::vector<xcb_keycode_t> keycodesFor(const KeyChord &chord) const
    {
        std::vector<xcb_keycode_t> result;
        if (chord.keyCode) {
            if (const auto key = KeyMap::keyForKeyCode(*chord.keyCode)) {
                const int keycode = key->evdevCode + 8;
                if (keycode >= m_minKeycode && keycode <= m_maxKeycode)
                    result.push_back(xcb_keycode_t(keycode));
            }
            return result;
        }
        const QList<uint> ucs = chord.character.toUcs4();
        if (ucs.size() != 1)
            return result;
        // What the key types on the current layout, at the Shift level of the chord.
        const int column = (chord.modifierFlags & ModifierFlag::Shift) ? 1 : 0;
        const xcb_keysym_t wanted = keysymForCharacter(char32_t(ucs.first()));
        for (int keycode = m_minKeycode; keycode <= m_maxKeycode; ++keycode) {
            if (keysym(xcb_keycode_t(keycode), column) == wanted)
                result.push_back(xcb_keycode_t(keycode));
        }
        return result;
    }

    Event eventFor(xcb_keycode_t keycode, quint16 state) const
    {
        Event event;
        event.type = EventType::KeyDown;
        event.modifierFlags = KeyMap::modifierFlagsFromX11(state);
        const bool shift = state & XCB_MOD_MASK_SHIFT;
        event.charactersIgnoringModifiers = textForKeysym(keysym(keycode, shift ? 1 : 0));
        event.characters = event.charactersIgnoringModifiers;
        if (const auto key = KeyMap::keyForEvdevCode(int(keycode) - 8)) {
            event.keyCode = key->keyCode;
            if (key->carriesFunction)
                event.modifierFlags |= ModifierFlag::Function;
            if (event.charactersIgnoringModifiers.isEmpty()) {
                const char32_t character = shift && key->shifted ? key->shifted : key->character;
                event.charactersIgnoringModifiers = QString::fromUcs4(&character, 1);
            }
        }
        return event;
    }

    xcb_connection_t *m_connection;
    std::vector<xcb_window_t> m_roots;
    xcb_keycode_t m_minKeycode = 8;
    xcb_keycode_t m_maxKeycode = 255;
    int m_keysymsPerKeycode = 0;
    std::vector<xcb_keysym_t> m_keysyms;
    quint16 m_numLockMask = XCB_MOD_MASK_2;
    std::vector<Grab> m_grabs;
};

} // namespace

std::unique_ptr<GlobalKeyGrab> GlobalKeyGrab::create(QObject *parent)
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    const QString platform = app ? QGuiApplication::platformName() : QString();
    if (app && platform == QLatin1String("xcb")) {
        if (auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>()) {
            if (xcb_connection_t *connection = x11->connection())
                return std::make_unique<X11KeyGrab>(connection, parent);
        }
    }
    static bool logged = false;
    if (!logged && platform.startsWith(QLatin1String("wayland"))) {
        logged = true;
        // Not "off": GlobalShortcutsPortal serves them there.
        qCInfo(lcPlatform).noquote() << "No key grabs on Wayland: global keyboard shortcuts go through the desktop's"
                                     << "shortcuts portal, where it has one";
    } else if (!logged) {
        logged = true;
        qCInfo(lcPlatform).noquote() << "Global keyboard shortcuts are off: this session"
                                 << (platform.isEmpty() ? QStringLiteral("(no display)")
                                                        : QStringLiteral("(%1)").arg(platform))
                                 << "gives no way to grab keys";
    }
    return std::make_unique<NoKeyGrab>(parent);
}

} // namespace platform
