/*
 * Turns a path into a row of flat buttons, one per component, and passes clicks and drops on as
 * signals. Neither signal changes the path shown: that takes a call of setPath(), which rebuilds
 * the whole row. Drags are judged by the validator, and without one nothing is accepted.
 */
#include "app/editor/panes/PathControl.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>

PathControl::PathControl(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(4, 2, 4, 2);
    m_row->setSpacing(0);
    rebuild();
}

void PathControl::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    rebuild();
}

QStringList PathControl::componentPaths() const
{
    QStringList paths;
    if (m_path.isEmpty())
        return paths;
    // The root needs its own entry, since the split below skips empty parts: "/home/ann/" gives
    // "/", "/home" and "/home/ann".
    if (m_path.startsWith(QLatin1Char('/')))
        paths.append(QStringLiteral("/"));
    QString current;
    for (const QString &part : m_path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        current += QLatin1Char('/') + part;
        paths.append(current);
    }
    return paths;
}

void PathControl::rebuild()
{
    // Deleting a layout item leaves its widget alive, so the widget is deleted as well. The
    // stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList paths = componentPaths();
    for (int i = 0; i < paths.size(); ++i) {
        const QString &componentPath = paths.at(i);
        if (i > 0) {
            auto *separator = new QLabel(QStringLiteral("\u203A"), this);
            separator->setTextFormat(Qt::PlainText);
            m_row->addWidget(separator);
        }
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        // The last section of "/" is empty, so the root shows its path instead.
        const QString name = componentPath == QLatin1String("/") ? componentPath
                                                                   : componentPath.section(QLatin1Char('/'), -1);
        button->setText(name);
        button->setAccessibleName(componentPath);
        button->setToolTip(componentPath);
        connect(button, &QToolButton::clicked, this, [this, componentPath] { Q_EMIT componentClicked(componentPath); });
        m_row->addWidget(button);
    }
    m_row->addStretch(1);
    setAccessibleDescription(m_path);
}

void PathControl::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData() && m_validator && m_validator(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PathControl::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData() && m_validator && m_validator(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PathControl::dropEvent(QDropEvent *event)
{
    if (!event->mimeData() || !m_validator || !m_validator(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The data belongs to the drag, so a receiver has to read it during the signal and not keep
    // the pointer.
    Q_EMIT dropped(event->mimeData());
}
