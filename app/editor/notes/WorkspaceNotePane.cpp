#include "app/editor/notes/WorkspaceNotePane.h"

#include "app/editor/notes/NoteFormatCommands.h"
#include "app/editor/notes/NoteTextController.h"
#include "app/editor/notes/NoteTextView.h"
#include "app/model/WorkspaceStore.h"
#include "framework/foundation/PendingEdits.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <QHash>
#include <QScrollBar>

#include <utility>

namespace {

struct NotePlace
{
    std::weak_ptr<Workspace> workspace;
    int caret = 0;
    int scroll = 0;
};

// By workspace, for as long as the workspace lives (the run): a note opens at its beginning in
// a new session, and after the workspaces were read anew.
QHash<const Workspace *, NotePlace> &notePlaces()
{
    static QHash<const Workspace *, NotePlace> places;
    return places;
}

std::optional<NotePlace> placeOf(const WorkspacePointer &workspace)
{
    const auto found = workspace ? notePlaces().constFind(workspace.get()) : notePlaces().constEnd();
    if (found == notePlaces().constEnd() || found->workspace.lock() != workspace)
        return std::nullopt;
    return *found;
}

} // namespace

WorkspaceNotePane::WorkspaceNotePane(WorkspaceStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
    , m_textView(new NoteTextView(this))
    , m_textController(new NoteTextController(this))
    , m_formatCommands(new NoteFormatCommands(this))
    , m_commitTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("noteViewController"));
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setAccessibleName(tr("Note"));
    m_textController->setObjectName(QStringLiteral("textViewController"));
    m_textView->setPlaceholderLabel(new KivPlaceholderLabel(tr("Notes")));

    m_formatMenu = m_formatCommands->makeMenu(this);
    m_formatButton = new QToolButton(this);
    m_formatButton->setObjectName(QStringLiteral("menuButton"));
    m_formatButton->setText(tr("Format"));
    m_formatButton->setAccessibleName(tr("Format"));
    m_formatButton->setToolTip(tr("Format the selected text or lines"));
    m_formatButton->setAutoRaise(true);
    m_formatButton->setPopupMode(QToolButton::InstantPopup);
    m_formatButton->setMenu(m_formatMenu);
    m_formatButton->setFocusPolicy(Qt::NoFocus);

    auto *title = new QLabel(tr("Notes"), this);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(8, 2, 4, 2);
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(m_formatButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(m_textView, 1);

    m_textController->setTextView(m_textView);
    m_formatCommands->setTextView(m_textView);
    m_textView->setFormatMenu(m_formatMenu);
    m_textView->setEditable(false);

    // A throttle, not a debounce: steady typing still reaches the workspace every interval.
    m_commitTimer->setSingleShot(true);
    m_commitTimer->setInterval(std::chrono::milliseconds(500));
    connect(m_commitTimer, &QTimer::timeout, this, &WorkspaceNotePane::commitText);
    connect(m_textController, &NoteTextController::textChanged, this, &WorkspaceNotePane::viewTextChanged);
    connect(&PendingEdits::shared(), &PendingEdits::commitRequested, this, &WorkspaceNotePane::commitText);
    connect(m_textView, &NoteTextView::escapePressed, this, &WorkspaceNotePane::hideRequested);
    connect(&store, &WorkspaceStore::workspaceChanged, this, &WorkspaceNotePane::storeWorkspaceChanged);
    // A workspace that left the store is no longer edited here, even while someone holds it.
    const auto letGoOfRemoved = [this] {
        const WorkspacePointer shown = workspace();
        if (shown && m_store && !m_store->workspaces().contains(shown))
            setWorkspace(nullptr);
    };
    connect(&store, &WorkspaceStore::workspacesRemoved, this, letGoOfRemoved);
    connect(&store, &WorkspaceStore::workspacesReset, this, letGoOfRemoved);
    // A long note grows its scroll range as it is laid out: the remembered place is taken as
    // soon as there is room for it, unless the reader moved on first.
    QScrollBar *scrollBar = m_textView->verticalScrollBar();
    connect(scrollBar, &QScrollBar::rangeChanged, this, [this, scrollBar](int, int maximum) {
        if (m_pendingScroll && maximum >= *m_pendingScroll)
            scrollBar->setValue(*std::exchange(m_pendingScroll, std::nullopt));
    });
    connect(scrollBar, &QScrollBar::actionTriggered, this, [this] { m_pendingScroll.reset(); });
}

WorkspaceNotePane::~WorkspaceNotePane()
{
    commitText();
    rememberPlace();
}

void WorkspaceNotePane::rememberPlace()
{
    const WorkspacePointer shown = workspace();
    if (!shown)
        return;
    const int scroll = m_pendingScroll.value_or(m_textView->verticalScrollBar()->value());
    QHash<const Workspace *, NotePlace> &places = notePlaces();
    for (auto it = places.begin(); it != places.end();)
        it = it->workspace.expired() ? places.erase(it) : std::next(it);
    places.insert(shown.get(), {shown, m_textView->textCursor().position(), scroll});
}

void WorkspaceNotePane::showNote(const WorkspacePointer &workspace)
{
    m_pendingScroll.reset();
    const std::optional<NotePlace> place = placeOf(workspace);
    if (!place) {
        m_textController->resetText(workspace ? workspace->note() : QString());
        m_textView->verticalScrollBar()->setValue(0);
        return;
    }
    m_textController->resetText(workspace->note(), place->caret);
    QScrollBar *scrollBar = m_textView->verticalScrollBar();
    if (scrollBar->maximum() >= place->scroll)
        scrollBar->setValue(place->scroll);
    else
        m_pendingScroll = place->scroll;
}

std::optional<QString> WorkspaceNotePane::text() const
{
    if (m_commitPending)
        return m_textController->text();
    return m_text;
}

std::chrono::milliseconds WorkspaceNotePane::commitInterval() const
{
    return m_commitTimer->intervalAsDuration();
}

void WorkspaceNotePane::setCommitInterval(std::chrono::milliseconds interval)
{
    m_commitTimer->setInterval(interval);
}

void WorkspaceNotePane::viewTextChanged()
{
    m_pendingScroll.reset();
    m_commitPending = true;
    if (!m_commitTimer->isActive())
        m_commitTimer->start();
}

void WorkspaceNotePane::commitText()
{
    m_commitTimer->stop();
    if (!std::exchange(m_commitPending, false))
        return;
    m_committing = true;
    setText(m_textController->text());
    m_committing = false;
}

void WorkspaceNotePane::setWorkspace(const WorkspacePointer &workspace)
{
    if (workspace == this->workspace() && !m_workspace.expired())
        return;
    // What was typed belongs to the workspace it was typed for.
    commitText();
    rememberPlace();
    m_workspace = workspace;
    m_text = workspace ? std::optional<QString>(workspace->note()) : std::nullopt;
    showNote(workspace);
    m_textView->setEditable(workspace != nullptr);
}

void WorkspaceNotePane::setText(const std::optional<QString> &text)
{
    m_text = text;
    if (!text)
        return;
    if (const WorkspacePointer shown = workspace())
        shown->setNote(*text);
}

void WorkspaceNotePane::storeWorkspaceChanged(int index, const QString &key)
{
    if (key != QLatin1String("note") || !m_store || m_committing)
        return;
    const WorkspacePointer shown = workspace();
    const QList<WorkspacePointer> &all = m_store->workspaces();
    if (!shown || index < 0 || index >= all.size() || all.at(index) != shown)
        return;
    // A change made elsewhere wins over typing not handed over yet: the view takes it as an
    // edit, which undo takes back.
    m_commitTimer->stop();
    m_commitPending = false;
    if (shown->note() == m_textController->text())
        return;
    m_text = shown->note();
    m_textController->setText(shown->note());
}
