/*
 * Shows the version-1 files that were found as rows of a table and turns Import, an activated row
 * or Cancel into calls on the controller, which does the work. The constructor builds the widgets,
 * connects them and fills the table once from the controller's list. Only a row number goes back
 * to the controller, so the table's rows have to stay in the order of that list. In return the
 * controller's signals lock the button and the table during an import and close the window at the
 * end.
 */
#include "app/settings/import/ImporterWindow.h"

#include "app/settings/import/ImporterController.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

ImporterWindow::ImporterWindow(WorkspaceStore &store, bool shouldShowCancelAlert, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_controller(new ImporterController(store, shouldShowCancelAlert, this))
    , m_model(new QStandardItemModel(this))
    , m_table(new QTreeView(this))
{
    setObjectName(QStringLiteral("ImporterWindow"));
    setWindowTitle(tr("Import from Quillary 1.5"));
    setAccessibleName(windowTitle());
    // Set before the window is shown, because Qt does not apply a change of modality to a window
    // that is already visible.
    setWindowModality(Qt::ApplicationModal);
    resize(640, 320);

    auto *intro = new QLabel(tr("Choose the data of Quillary 1.5 to import. Workspaces imported before are left out."), this);
    intro->setWordWrap(true);
    m_table->setObjectName(QStringLiteral("tableView"));
    m_table->setAccessibleName(tr("Quillary 1.5 data files"));
    m_table->setModel(m_model);
    m_table->setRootIsDecorated(false);
    m_table->setUniformRowHeights(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setIconSize(QSize(24, 24));
    // A long location keeps its end (the edition's folder and file name) in view.
    m_table->setTextElideMode(Qt::ElideMiddle);

    auto *buttons = new QDialogButtonBox(this);
    m_import = buttons->addButton(tr("Import"), QDialogButtonBox::AcceptRole);
    m_import->setObjectName(QStringLiteral("importButton"));
    m_import->setDefault(true);
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_import, &QPushButton::clicked, this, &ImporterWindow::importSelected);
    // Cancel is not disabled while an import runs, so cancelImport() can be called in the middle
    // of one.
    connect(m_cancel, &QPushButton::clicked, m_controller, &ImporterController::cancelImport);
    // Activating a row (Return, or a double click) imports it: the window is no dialog, so its
    // default button does not take Return.
    connect(m_table, &QTreeView::activated, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_controller->importRow(index.row());
    });
    // For a window made by open(), close() also deletes it, but Qt defers that deletion to the
    // event loop. The controller, a child of the window, therefore still exists when its own
    // signal returns.
    connect(m_controller, &ImporterController::finished, this, &QWidget::close);
    // One import at a time: the file is read and converted while the window stays up.
    connect(m_controller, &ImporterController::importingChanged, this, [this](bool importing) {
        m_import->setEnabled(!importing);
        m_table->setEnabled(!importing);
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);
    // Comes after setModel(), since fill() sets the current row and that needs the view's
    // selection model.
    fill();
}

ImporterWindow *ImporterWindow::open(WorkspaceStore &store, bool shouldShowCancelAlert, QWidget *parent)
{
    // The parent may be a widget deep inside a page; its top-level window is the one to stand over
    // and centre on.
    QWidget *over = parent ? parent->window() : nullptr;
    auto *window = new ImporterWindow(store, shouldShowCancelAlert, over);
    // Set here and not in the constructor: a window constructed directly is not deleted by closing
    // and stays with its owner.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (over) {
        // For example, a 640 wide frame over a window 1000 wide at x = 100 ends up at x = 280.
        // Without a parent the placement is left to the window system.
        QRect frame = window->frameGeometry();
        frame.moveCenter(over->frameGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void ImporterWindow::fill()
{
    // clear() drops the header labels along with the rows, so the labels have to be set again
    // afterwards.
    m_model->clear();
    m_model->setHorizontalHeaderLabels({tr("Edition"), tr("Modified"), tr("Size"), tr("Location")});
    for (const JsonDetectionInfo &info : m_controller->files()) {
        auto *name = new QStandardItem(info.icon, info.name);
        // Assistive tools get the edition together with its date from the first cell, for example
        // "Standard edition, " followed by the date.
        name->setData(QStringLiteral("%1, %2").arg(info.name, info.modificationDateString), Qt::AccessibleTextRole);
        auto *size = new QStandardItem(QLocale().formattedDataSize(info.fileSize));
        size->setData(int(Qt::AlignTrailing | Qt::AlignVCenter), Qt::TextAlignmentRole);
        m_model->appendRow({name, new QStandardItem(info.modificationDateString), size, new QStandardItem(info.path)});
    }
    m_table->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->header()->setStretchLastSection(true);
    // Making the first row current also selects it, so Import has a row to work on without a
    // click.
    if (m_model->rowCount() > 0)
        m_table->setCurrentIndex(m_model->index(0, 0));
}

void ImporterWindow::importSelected()
{
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    // Nothing chosen: the window stays as it is.
    if (selected.isEmpty())
        return;
    // The table row serves as the index into the controller's files: fill() adds one row per file
    // in list order and the view is not sorted.
    m_controller->importRow(selected.first().row());
}
