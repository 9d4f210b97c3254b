/*
 * Builds the windows that add offered resources and opens them for the application. In the
 * single-resource window, the view passes the user's input to an AddResourceController and follows
 * its signals, while the window controller turns the add request into add(), closes the dialog and
 * calls onAdded. The window for several resources is put together the same way around
 * AddResourcesView. The service at the end creates each window controller as a child of the
 * application object and lets it delete itself once it has finished.
 */
#include "app/editor/add/AddResourceWindows.h"

#include "app/core/App.h"
#include "app/editor/add/AddResourceLogging.h"
#include "app/editor/add/AddResourcesView.h"
#include "app/model/WorkspaceStore.h"
#include "framework/controls/ElidedLabel.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// The workspace menu's names are elided beyond so many average characters.
constexpr int maximumShownNameLength = 48;
// A target longer than this is cut in its tool tip and accessible description.
constexpr qsizetype maximumDescribedTargetLength = 2048;

// A floating dialog of its own (above the others, as a panel), closed with its close button,
// Escape or its buttons.
std::unique_ptr<QDialog> makeWindow()
{
    auto window = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    // The caller's smart pointer owns the dialog, so closing must not delete it as well.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    return window;
}

QIcon kindIcon(const ActionTypeClass &kindClass)
{
    // Scaled to fit 28 pixels, twice the 14 of the menu's icon size, with the proportions kept.
    return QIcon(QPixmap::fromImage(kindClass.image()).scaled(28, 28, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

// Fills the widgets from the controller first and connects them last, so that setting the initial
// values does not call back into the controller. The controller is held by reference and must
// outlive the view.
AddResourceView::AddResourceView(AddResourceController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("addResourceView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    m_workspacePopUpButton = new QComboBox(this);
    m_workspacePopUpButton->setObjectName(QStringLiteral("workspacePopUpButton"));
    m_workspacePopUpButton->setAccessibleName(tr("Workspace"));
    m_workspacePopUpButton->setIconSize(QSize(14, 14));
    // Sized by a modest number of characters, not by its longest name, which its list shows
    // elided in the middle.
    m_workspacePopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_workspacePopUpButton->setMinimumContentsLength(20);
    // The widest name shown is estimated from the combo box's own font: at an average of 7 pixels
    // a character, names are cut beyond 7 * 48 = 336 pixels.
    const QFontMetrics metrics(m_workspacePopUpButton->font());
    const int widestName = metrics.averageCharWidth() * maximumShownNameLength;
    const auto &entries = controller.workspaceEntries();
    for (int i = 0; i < entries.size(); ++i) {
        const auto &entry = entries.at(i);
        m_workspacePopUpButton->addItem(QIcon(workspaceIconPixmap(entry.workspace->iconName(), 28)),
            elidedInTheMiddle(entry.title, metrics, widestName));
        const int row = m_workspacePopUpButton->count() - 1;
        // The row's text differs from the title only if it was elided; the full name is then given
        // to the tool tip and to screen readers.
        if (m_workspacePopUpButton->itemText(row) != entry.title) {
            m_workspacePopUpButton->setItemData(row, entry.title, Qt::ToolTipRole);
            m_workspacePopUpButton->setItemData(row, entry.title, Qt::AccessibleTextRole);
        }
        // Inserted right after the first entry, so the entries that follow are appended below the
        // separator. Without other workspaces there is nothing to separate.
        if (i == 0 && entries.size() > 1)
            m_workspacePopUpButton->insertSeparator(1);
    }
    form->addRow(tr("Workspace:"), m_workspacePopUpButton);

    m_newWorkspaceTextField = new QLineEdit(this);
    m_newWorkspaceTextField->setObjectName(QStringLiteral("newWorkspaceTextField"));
    m_newWorkspaceTextField->setAccessibleName(tr("New workspace name"));
    m_newWorkspaceTextField->setPlaceholderText(AddResourceController::newWorkspaceName());
    form->addRow(tr("Name:"), m_newWorkspaceTextField);

    m_kindPopUpButton = new QComboBox(this);
    m_kindPopUpButton->setObjectName(QStringLiteral("kindPopUpButton"));
    m_kindPopUpButton->setAccessibleName(tr("Kind"));
    m_kindPopUpButton->setIconSize(QSize(14, 14));
    // One row per kind entry in the same order, so a row number is passed to selectKind()
    // unchanged. Disabled items remain visible but cannot be picked.
    auto *kinds = new QStandardItemModel(m_kindPopUpButton);
    for (const auto &entry : controller.kindEntries()) {
        auto *item = new QStandardItem(kindIcon(*entry.kindClass), entry.kindClass->name());
        item->setEnabled(entry.isEnabled);
        kinds->appendRow(item);
    }
    m_kindPopUpButton->setModel(kinds);
    form->addRow(tr("Kind:"), m_kindPopUpButton);

    m_titleTextField = new QLineEdit(this);
    m_titleTextField->setObjectName(QStringLiteral("titleTextField"));
    m_titleTextField->setAccessibleName(tr("Title"));
    form->addRow(tr("Title:"), m_titleTextField);

    m_targetLabel = new ElidedLabel(this);
    m_targetLabel->setObjectName(QStringLiteral("targetLabel"));
    m_targetLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_targetLabel->setAccessibleName(tr("Target"));
    form->addRow(tr("Target:"), m_targetLabel);
    layout->addLayout(form);
    layout->addStretch(1);

    // Must come before updateTarget() is called below, which enables or disables m_addButton.
    auto *buttonBox = makeAddWindowButtonBox(this, m_cancelButton, m_addButton);
    layout->addWidget(buttonBox);

    // The combo box's rows: the separator sits at 1 when there are workspaces.
    const auto comboIndex = [&entries](int entry) { return entry == 0 || entries.size() == 1 ? entry : entry + 1; };
    // The inverse of comboIndex. With the entries New, A and B, the rows are New 0, separator 1, A
    // 2 and B 3: entry 1 is shown at row 2, and row 3 leads back to entry 2. With New alone, both
    // leave the number as it is.
    const auto entryIndex = [&entries](int row) { return row == 0 || entries.size() == 1 ? row : row - 1; };
    m_workspacePopUpButton->setCurrentIndex(comboIndex(controller.selectedWorkspaceIndex()));
    m_newWorkspaceTextField->setEnabled(controller.isNewWorkspaceNameEnabled());
    // An index of -1, when no kind has a candidate, leaves the combo box without a selection.
    m_kindPopUpButton->setCurrentIndex(controller.selectedKindIndex());
    m_titleTextField->setText(controller.actionTitle());
    updateTarget();

    connect(m_workspacePopUpButton, &QComboBox::currentIndexChanged, this,
        [this, entryIndex](int row) { m_controller.selectWorkspace(entryIndex(row)); });
    connect(&controller, &AddResourceController::newWorkspaceNameEnabledChanged, m_newWorkspaceTextField,
        &QLineEdit::setEnabled);
    connect(m_newWorkspaceTextField, &QLineEdit::textChanged, this,
        [this](const QString &text) { m_controller.setNewWorkspaceNameText(text); });
    // activated comes only from the user's choice, not from setCurrentIndex(). The target is
    // refreshed after selectKind(), since it is read from the candidate then selected.
    connect(m_kindPopUpButton, &QComboBox::activated, this, [this](int row) {
        m_controller.selectKind(row);
        updateTarget();
    });
    // textEdited is not emitted by setText(), so a title set by the controller does not come back
    // as if the user had typed it.
    connect(m_titleTextField, &QLineEdit::textEdited, this,
        [this](const QString &text) { m_controller.setActionTitle(text); });
    connect(&controller, &AddResourceController::actionTitleChanged, this, [this](const QString &title) {
        // While the user types, the controller signals the very text that the field already holds.
        // Setting it again would move the cursor to the end, so equal text is skipped.
        if (m_titleTextField->text() != title)
            m_titleTextField->setText(title);
    });
    connect(buttonBox, &QDialogButtonBox::rejected, this, &AddResourceView::cancelRequested);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &AddResourceView::addRequested);
}

// Shows the target of the selected candidate and allows adding only if there is one. It must run
// after each change of kind.
void AddResourceView::updateTarget()
{
    const ActionPointer candidate = m_controller.selectedCandidate();
    const QString target = candidate ? resourceTargetText(*candidate) : QString();
    m_targetLabel->setFullText(target);
    // Whole where it is read out or pointed at, but not beyond what a tip can show.
    const QString described = target.size() > maximumDescribedTargetLength
        ? target.left(maximumDescribedTargetLength) + QChar(0x2026)
        : target;
    m_targetLabel->setToolTip(described);
    m_targetLabel->setAccessibleDescription(described);
    m_addButton->setEnabled(bool(candidate));
}

// The view is a child of the dialog and the controller a child of this object. The dialog is a
// member, so it goes with its view before the base class deletes the controller that the view
// refers to.
AddResourceWindowController::AddResourceWindowController(
    AddResourceController::Services services, QList<ActionPointer> candidates, QObject *parent)
    : ModalWindowController(nullptr, parent)
    , m_window(makeWindow())
    , m_controller(new AddResourceController(std::move(services), std::move(candidates), this))
    , m_view(new AddResourceView(*m_controller, m_window.get()))
{
    m_window->setObjectName(QStringLiteral("addResourceWindow"));
    m_window->setWindowTitle(tr("Add Resource"));
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Only the starting size: the height comes from the layout, so the view must be in it by now.
    // The user can still resize this window.
    m_window->resize(480, m_window->sizeHint().height());
    setWindow(m_window.get());
    connect(m_view, &AddResourceView::cancelRequested, m_window.get(), &QDialog::reject);
    connect(m_view, &AddResourceView::addRequested, this, [this] {
        const WorkspacePointer destination = m_controller->add();
        // When nothing was added the window stays open and onAdded is not called.
        if (!destination)
            return;
        m_window->accept();
        if (onAdded)
            onAdded(destination);
    });
    // Typing starts in the title, the field most closely tied to the resource.
    m_view->titleTextField()->setFocus();
}

AddResourceWindowController::~AddResourceWindowController()
{
    // Members are destroyed before the base class, so the base must let go of the dialog while it
    // still exists.
    setWindow(nullptr);
}

// Built like the single-resource window, but the size is fixed and the title comes from the
// controller. A forced workspace identifier, if given, is passed on to the controller.
AddResourcesWindowController::AddResourcesWindowController(AddResourcesController::Services services,
    QList<ActionPointer> resources, std::optional<QString> forcedWorkspaceIdentifier, QObject *parent)
    : ModalWindowController(nullptr, parent)
    , m_window(makeWindow())
    , m_controller(new AddResourcesController(
          std::move(services), std::move(resources), std::move(forcedWorkspaceIdentifier), this))
    , m_view(new AddResourcesView(*m_controller, m_window.get()))
{
    m_window->setObjectName(QStringLiteral("addResourcesWindow"));
    m_window->setWindowTitle(m_controller->windowTitle());
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_window->setFixedSize(windowSize());
    setWindow(m_window.get());
    connect(m_view, &AddResourcesView::cancelRequested, m_window.get(), &QDialog::reject);
    connect(m_view, &AddResourcesView::addRequested, this,
        [this](const QList<ActionPointer> &chosen, const QString &optionId) {
            // The view sends the checked resources and the chosen option with the request, so the
            // controller gets the selection at the moment of adding.
            const WorkspacePointer destination = m_controller->addCheckedResources(chosen, optionId);
            if (!destination)
                return;
            m_window->accept();
            if (onAdded)
                onAdded(destination);
        });
}

AddResourcesWindowController::~AddResourcesWindowController()
{
    // As in the other window, the base lets go of the dialog before the member that owns it is
    // destroyed.
    setWindow(nullptr);
}

namespace {

// "<kind> <digest of the target>" of each resource, for the debug log. What another program
// shares may be private (a link with a token, a file's path): the log tells which target came
// without telling what it is.
QString describe(const QList<ActionPointer> &resources)
{
    QStringList parts;
    for (const ActionPointer &resource : resources) {
        const QByteArray digest
            = QCryptographicHash::hash(resourceTargetText(*resource).toUtf8(), QCryptographicHash::Sha256);
        // The first 16 hexadecimal digits stand for 8 bytes of the digest. Equal targets give
        // equal digits, so the same target can be followed through the log. A resource without a
        // type leaves the part before the space empty.
        parts.append((resource->type() ? resource->type()->identifier() : QString()) + QLatin1Char(' ')
            + QString::fromLatin1(digest.toHex().left(16)));
    }
    return parts.join(QStringLiteral(" | "));
}

class AddResourceWindows final : public AddResourceWindowService
{
public:
    // Sets no onAdded, so after adding, the window just closes and the editor is not brought up.
    void showAddResourceWindow(App &app, const QList<ActionPointer> &candidates) override
    {
        // A second URL while the window is up opens a window of its own over this one. The
        // window belongs to the application object and goes once it closed.
        auto *window = new AddResourceWindowController(
            {&app.workspaceStore(), [&app] { return app.lastOpenedWorkspace(); }}, candidates, &app);
        qCDebug(lcAddResource).noquote() << "Showing the Add Resource window:" << describe(candidates);
        // deleteLater() waits for the event loop, so code that still runs in the controller after
        // the dialog closed, such as the onAdded call, finishes first.
        QObject::connect(window, &ModalWindowController::finished, window, &QObject::deleteLater);
        window->open();
    }

    void showAddResourcesWindow(App &app, const QList<ActionPointer> &resources,
        const std::optional<QString> &forcedWorkspaceIdentifier) override
    {
        auto *window = new AddResourcesWindowController(
            {&app.workspaceStore(), [&app] { return app.lastOpenedWorkspace(); }, applicationPreviewLoader()},
            resources, forcedWorkspaceIdentifier, &app);
        // Runs after the dialog was accepted. The editor is shown and put in its list of
        // workspaces before the destination is selected there.
        window->onAdded = [&app](const WorkspacePointer &destination) {
            app.services().editor->show();
            app.focusEditorListAsync();
            app.services().editor->showWorkspacesListMode();
            app.selectWorkspaceInEditor(destination);
        };
        // describe() and its hashing run only if debug output is enabled for the category, as
        // qCDebug skips its arguments otherwise.
        qCDebug(lcAddResource).noquote() << "Showing the Add Resources window:" << describe(resources);
        QObject::connect(window, &ModalWindowController::finished, window, &QObject::deleteLater);
        window->open();
    }
};

} // namespace

std::unique_ptr<AddResourceWindowService> makeAddResourceWindowService()
{
    return std::make_unique<AddResourceWindows>();
}
