/*
 * Keeps the visible form and one stored index in step, in both directions. Showing a form writes
 * the index, and a change of the setting comes back through followSetting().
 */
#include "app/search/page/ElementListTabs.h"

#include "app/core/QuillaryDefaultsKey.h"
#include "framework/foundation/StringEnum.h"
#include "platform/UserDefaults.h"

ElementListTabs::ElementListTabs(platform::UserDefaults &settings, QWidget *parent)
    : QStackedWidget(parent)
    , m_settings(&settings)
{
    connect(&settings, &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == rawValue(QuillaryDefaultsKey::browserViewStyle))
            followSetting();
    });
}

int ElementListTabs::addForm(QWidget *form)
{
    const int index = addWidget(form);
    // With 1 stored, the first form shows while it is alone; adding the second makes index 1 valid
    // and switches to it.
    followSetting();
    return index;
}

void ElementListTabs::showForm(int index)
{
    if (index < 0 || index >= count())
        return;
    setCurrentIndex(index);
    bool ok = false;
    const int stored = m_settings->value(rawValue(QuillaryDefaultsKey::browserViewStyle)).toInt(&ok);
    // A missing value also reads as 0, so ok is tested to get index 0 written then.
    if (!ok || stored != index)
        m_settings->setValue(rawValue(QuillaryDefaultsKey::browserViewStyle), index);
}

void ElementListTabs::followSetting()
{
    bool ok = false;
    const int stored = m_settings->value(rawValue(QuillaryDefaultsKey::browserViewStyle)).toInt(&ok);
    setCurrentIndex(ok && stored >= 0 && stored < count() ? stored : 0);
}
