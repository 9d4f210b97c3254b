/*
 * Builds the part of the settings row that doesn't depend on the enumeration: labels at the left,
 * pop-up at the right. The pop-up is left empty here; the derived template fills it and connects
 * it.
 */
#include "modules/KivUtilities/DefaultsEnumPicker.h"

#include <QHBoxLayout>

namespace KivUtilities {

DefaultsEnumPickerBase::DefaultsEnumPickerBase(const QString &title, const QString &description, QWidget *parent)
    : QWidget(parent)
    , m_popUp(new QComboBox(this))
    , m_title(new QLabel(title, this))
{
    setObjectName(QStringLiteral("defaultsEnumPicker"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setBuddy(m_popUp);
    m_popUp->setAccessibleName(title);
    auto *labels = new QVBoxLayout;
    labels->setSpacing(2);
    labels->addWidget(m_title);
    // Without a description no label is made and m_description stays null, so callers of
    // descriptionLabel() must check it.
    if (!description.isEmpty()) {
        m_description = new QLabel(description, this);
        m_description->setTextFormat(Qt::PlainText);
        m_description->setWordWrap(true);
        m_description->setForegroundRole(QPalette::PlaceholderText);
        m_popUp->setAccessibleDescription(description);
        labels->addWidget(m_description);
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The labels take all the spare width, which keeps the pop-up at the row's trailing edge.
    row->addLayout(labels, 1);
    row->addWidget(m_popUp, 0, Qt::AlignVCenter);
}

} // namespace KivUtilities
