#pragma once

#include "framework/foundation/StringEnum.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace KivUtilities {

// A settings row that chooses one case of an enumeration: the title (and, when given, a
// description below it) and a pop-up listing every case by its title, in the order of the
// enumeration's cases. The chosen case goes to the owner's setter; the picker keeps no
// setting itself. The enumeration names its cases' titles through a function found by
// argument-dependent lookup: QString localizedTitle(E).
class DefaultsEnumPickerBase : public QWidget
{
    Q_OBJECT

public:
    DefaultsEnumPickerBase(const QString &title, const QString &description, QWidget *parent);
    QComboBox *popUp() const { return m_popUp; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *descriptionLabel() const { return m_description; }

protected:
    QComboBox *m_popUp;
    QLabel *m_title;
    QLabel *m_description = nullptr;
};

template<StringEnum E>
class DefaultsEnumPicker : public DefaultsEnumPickerBase
{
public:
    DefaultsEnumPicker(const QString &title, const QString &description, E value, std::function<void(E)> onChoose,
        QWidget *parent = nullptr)
        : DefaultsEnumPickerBase(title, description, parent)
        , m_setValue(std::move(onChoose))
    {
        for (const E option : allCases<E>())
            m_popUp->addItem(localizedTitle(option), rawValue(option));
        setValue(value);
        QObject::connect(m_popUp, &QComboBox::activated, this, [this](int index) {
            if (const auto chosen = fromRawValue<E>(m_popUp->itemData(index).toString()); chosen && m_setValue)
                m_setValue(*chosen);
        });
    }

    // Moves the selection to a value changed elsewhere; reports nothing.
    void setValue(E value) { m_popUp->setCurrentIndex(m_popUp->findData(rawValue(value))); }
    E value() const { return fromRawValue<E>(m_popUp->currentData().toString()).value(); }

private:
    std::function<void(E)> m_setValue;
};

} // namespace KivUtilities
