#include "app/core/AppearanceController.h"

#include "app/core/QuillaryDefaultsKey.h"
#include "framework/foundation/StringEnum.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QGuiApplication>

namespace {

struct PaletteColors
{
    QColor window, windowText, base, alternateBase, toolTipBase, toolTipText, text, button, buttonText, brightText;
    QColor light, midlight, mid, dark, shadow, highlight, highlightedText, link, linkVisited;
    QColor disabledText, disabledHighlight;
};

QPalette makePalette(const PaletteColors &c)
{
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, c.window);
        palette.setColor(group, QPalette::WindowText, disabled ? c.disabledText : c.windowText);
        palette.setColor(group, QPalette::Base, disabled ? c.window : c.base);
        palette.setColor(group, QPalette::AlternateBase, c.alternateBase);
        palette.setColor(group, QPalette::ToolTipBase, c.toolTipBase);
        palette.setColor(group, QPalette::ToolTipText, c.toolTipText);
        palette.setColor(group, QPalette::Text, disabled ? c.disabledText : c.text);
        palette.setColor(group, QPalette::Button, c.button);
        palette.setColor(group, QPalette::ButtonText, disabled ? c.disabledText : c.buttonText);
        palette.setColor(group, QPalette::BrightText, c.brightText);
        palette.setColor(group, QPalette::Light, c.light);
        palette.setColor(group, QPalette::Midlight, c.midlight);
        palette.setColor(group, QPalette::Mid, c.mid);
        palette.setColor(group, QPalette::Dark, c.dark);
        palette.setColor(group, QPalette::Shadow, c.shadow);
        palette.setColor(group, QPalette::Highlight, disabled ? c.disabledHighlight : c.highlight);
        palette.setColor(group, QPalette::HighlightedText, disabled ? c.disabledText : c.highlightedText);
        palette.setColor(group, QPalette::Link, c.link);
        palette.setColor(group, QPalette::LinkVisited, c.linkVisited);
        QColor placeholder = disabled ? c.disabledText : c.text;
        placeholder.setAlpha(128);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
    }
    return palette;
}

void setApplicationPalette(const QPalette &palette)
{
    // QApplication's own setter also reaches the widgets' palette cache.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setPalette(palette);
    else
        QGuiApplication::setPalette(palette);
}

} // namespace

AppearanceController &AppearanceController::shared()
{
    // The settings store is made first, so that it outlives the controller at exit.
    static AppearanceController controller(platform::UserDefaults::standard());
    return controller;
}

AppearanceController::AppearanceController(platform::UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(&defaults)
{ }

AppearanceController::~AppearanceController()
{
    stopObserving();
}

void AppearanceController::observeAppearance()
{
    if (isObserving())
        return;
    m_observation = connect(m_defaults, &platform::UserDefaults::valueChanged, this,
        [this](const QString &key, const QVariant &oldValue, const QVariant &newValue) {
            settingChanged(key, oldValue, newValue);
        });
}

void AppearanceController::stopObserving()
{
    disconnect(m_observation);
    m_observation = {};
}

bool AppearanceController::isObserving() const
{
    return bool(m_observation);
}

void AppearanceController::settingChanged(const QString &key, const QVariant &oldValue, const QVariant &newValue)
{
    if (key != rawValue(QuillaryDefaultsKey::appearance))
        return;
    // The setting's first value (before it there was neither a value nor a registered
    // default) is what start-up applies anyway; an equal value changes nothing.
    if (!oldValue.isValid() || oldValue == newValue)
        return;
    applyAppearance();
}

Appearance AppearanceController::appearanceFromSetting(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QString)
        return Appearance::System;
    return fromRawValue<Appearance>(stored.toString()).value_or(Appearance::System);
}

void AppearanceController::applyAppearance()
{
    switch (appearanceFromSetting(m_defaults->value(rawValue(QuillaryDefaultsKey::appearance)))) {
    case Appearance::Dark:
        m_applicationAppearance = Appearance::Dark;
        setApplicationPalette(darkPalette());
        break;
    case Appearance::Light:
        m_applicationAppearance = Appearance::Light;
        setApplicationPalette(lightPalette());
        break;
    case Appearance::System:
        m_applicationAppearance.reset();
        // A palette that sets no role lets the platform theme's palette through.
        setApplicationPalette(QPalette());
        break;
    }
}

bool AppearanceController::isDark(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}

bool AppearanceController::isDarkAppearance()
{
    return isDark(QGuiApplication::palette());
}

QPalette AppearanceController::lightPalette()
{
    return makePalette({
        .window = QColor(0xec, 0xec, 0xec),
        .windowText = QColor(0x1d, 0x1d, 0x1f),
        .base = QColor(0xff, 0xff, 0xff),
        .alternateBase = QColor(0xf4, 0xf5, 0xf5),
        .toolTipBase = QColor(0xff, 0xff, 0xf0),
        .toolTipText = QColor(0x1d, 0x1d, 0x1f),
        .text = QColor(0x1d, 0x1d, 0x1f),
        .button = QColor(0xf6, 0xf6, 0xf6),
        .buttonText = QColor(0x1d, 0x1d, 0x1f),
        .brightText = QColor(0xff, 0xff, 0xff),
        .light = QColor(0xff, 0xff, 0xff),
        .midlight = QColor(0xe0, 0xe0, 0xe0),
        .mid = QColor(0xb8, 0xb8, 0xb8),
        .dark = QColor(0x9f, 0x9f, 0x9f),
        .shadow = QColor(0x76, 0x76, 0x76),
        .highlight = QColor(0x00, 0x64, 0xe1),
        .highlightedText = QColor(0xff, 0xff, 0xff),
        .link = QColor(0x00, 0x68, 0xda),
        .linkVisited = QColor(0x80, 0x3e, 0xc2),
        .disabledText = QColor(0xa6, 0xa6, 0xa6),
        .disabledHighlight = QColor(0xc8, 0xc8, 0xc8),
    });
}

QPalette AppearanceController::darkPalette()
{
    return makePalette({
        .window = QColor(0x2b, 0x2b, 0x2d),
        .windowText = QColor(0xe8, 0xe8, 0xea),
        .base = QColor(0x1e, 0x1e, 0x20),
        .alternateBase = QColor(0x26, 0x26, 0x28),
        .toolTipBase = QColor(0x3a, 0x3a, 0x3c),
        .toolTipText = QColor(0xe8, 0xe8, 0xea),
        .text = QColor(0xe8, 0xe8, 0xea),
        .button = QColor(0x3a, 0x3a, 0x3c),
        .buttonText = QColor(0xe8, 0xe8, 0xea),
        .brightText = QColor(0xff, 0x6b, 0x6b),
        .light = QColor(0x55, 0x55, 0x58),
        .midlight = QColor(0x46, 0x46, 0x49),
        .mid = QColor(0x24, 0x24, 0x26),
        .dark = QColor(0x18, 0x18, 0x1a),
        .shadow = QColor(0x00, 0x00, 0x00),
        .highlight = QColor(0x0a, 0x6c, 0xdc),
        .highlightedText = QColor(0xff, 0xff, 0xff),
        .link = QColor(0x4c, 0xa2, 0xff),
        .linkVisited = QColor(0xbf, 0x8c, 0xff),
        .disabledText = QColor(0x75, 0x75, 0x78),
        .disabledHighlight = QColor(0x46, 0x46, 0x49),
    });
}
