#pragma once

#include "framework/foundation/TabEnum.h"

#include <QPointer>
#include <QTabWidget>

#include <optional>

// Addresses the tabs of a tab widget by the cases of a TabEnum instead of by position. The
// owner keeps the enumeration's cases and the tabs in step; a case without a tab reads as no
// widget, and a selected position without a case as no case.
template<TabEnum E>
class TabController
{
public:
    explicit TabController(QTabWidget *tabs)
        : m_tabs(tabs)
    {
    }

    QTabWidget *tabWidget() const { return m_tabs; }

    // The page of the tab; null when there is no such tab.
    QWidget *operator[](E tab) const { return m_tabs ? m_tabs->widget(tabIndex(tab)) : nullptr; }

    // The page of the tab when it is a T; null otherwise.
    template<typename T>
    T *page(E tab) const
    {
        return qobject_cast<T *>((*this)[tab]);
    }

    std::optional<E> selectedItem() const
    {
        return m_tabs ? tabFromIndex<E>(m_tabs->currentIndex()) : std::nullopt;
    }

    void setSelectedItem(E tab)
    {
        if (m_tabs)
            m_tabs->setCurrentIndex(tabIndex(tab));
    }

private:
    QPointer<QTabWidget> m_tabs;
};
