#include "app/editor/notes/ResourceNotesSplit.h"

#include "app/editor/notes/NoteTextView.h"
#include "app/editor/notes/WorkspaceNotePane.h"
#include "app/editor/window/EditorSelection.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

ResourceNotesSplit::ResourceNotesSplit(const EditorContext &context, ResourceColumn *resources, QWidget *parent)
    : QWidget(parent)
    , m_selection(&context.selection)
    , m_resources(resources)
    , m_notePane(new WorkspaceNotePane(context.store))
    , m_splitter(new QSplitter(Qt::Vertical, this))
    , m_toggleButton(new QToolButton(this))
{
    setObjectName(QStringLiteral("resourceNotesSplit"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(resources);
    m_splitter->addWidget(m_notePane);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    // The list above the note, in the proportion of 11 to 9 (scaled to the real height).
    m_splitter->setSizes({550, 450});

    m_toggleButton->setObjectName(QStringLiteral("toggleNoteButton"));
    m_toggleButton->setText(tr("Notes"));
    m_toggleButton->setAccessibleName(tr("Show Notes"));
    m_toggleButton->setToolTip(tr("Show or hide the workspace's notes"));
    m_toggleButton->setCheckable(true);
    m_toggleButton->setChecked(true);
    m_toggleButton->setAutoRaise(true);
    m_toggleButton->setFocusPolicy(Qt::NoFocus);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 0, 4, 2);
    bar->addStretch(1);
    bar->addWidget(m_toggleButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_splitter, 1);
    layout->addLayout(bar);

    connect(m_toggleButton, &QToolButton::toggled, this, [this](bool on) {
        if (on != isNoteVisible())
            setNoteVisible(on);
    });
    connect(m_notePane, &WorkspaceNotePane::hideRequested, this, [this] { setNoteVisible(false); });
    connect(&context.selection, &EditorSelection::workspaceChanged, m_notePane,
        [this](const WorkspacePointer &workspace) { m_notePane->setWorkspace(workspace); });
    m_notePane->setWorkspace(context.selection.workspace());
}

ResourceNotesSplit::~ResourceNotesSplit() = default;

bool ResourceNotesSplit::isNoteVisible() const
{
    return !m_notePane->isHidden();
}

void ResourceNotesSplit::setNoteVisible(bool visible)
{
    m_notePane->setVisible(visible);
    m_toggleButton->setChecked(visible);
    m_toggleButton->setAccessibleName(visible ? tr("Hide Notes") : tr("Show Notes"));
    if (visible)
        m_notePane->textView()->setFocus(Qt::OtherFocusReason);
    else if (QAbstractItemView *table = tableView())
        table->setFocus(Qt::OtherFocusReason);
}
