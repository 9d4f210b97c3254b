/*
 * Builds the settings page that shows the synchronisation state and the data folders and offers a
 * reset, which moves local data to the trash and starts the application again. The model's changed
 * signal drives updateStatus, which reads the model anew and rebuilds the last status row. A reset
 * goes from the button's action through askToReset and its confirmation to ResetToCloudState,
 * which prepares asynchronously, moves the files and relaunches, in that order. A failing step
 * ends the run and comes back as the failed signal, which showError puts into a dialog.
 */
#include "modules/KivApp/DataSettingsView.h"

#include "framework/controls/ActionCollection.h"
#include "framework/foundation/ApplicationExtensions.h"
#include "modules/KivApp/Logging.h"
#include "platform/Async.h"
#include "platform/FileTrash.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace KivApp {

namespace {

// Looks the text up in the "KivApp" context; one without a translation comes back as written.
QString moduleText(const char *text)
{
    return QCoreApplication::translate("KivApp", text);
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Statuses and error texts come from elsewhere: never markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A small picture before a date or a time, as the row's calendar and clock.
QLabel *symbol(const QString &iconName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The picture takes the height of a text line, so it does not make the row taller at larger
    // fonts.
    const int size = label->fontMetrics().height();
    label->setPixmap(QIcon::fromTheme(iconName).pixmap(size, size));
    return label;
}

} // namespace

ResetToCloudState::ResetToCloudState(std::shared_ptr<DataResetController> controller, QObject *parent)
    : QObject(parent)
    , m_controller(std::move(controller))
    , m_trasher(&platform::moveToTrash)
    , m_relauncher([] { return relaunch(0); })
{ }

QString ResetToCloudState::errorText(const Error &error)
{
    // An error with an empty description still has to give the user a sentence, as this text is
    // all the alert says about the cause.
    if (!error.localizedDescription().isEmpty())
        return error.localizedDescription();
    return moduleText("An unknown error occurred.");
}

void ResetToCloudState::reset()
{
    // One reset at a time: a second request while one prepares would move the files twice.
    if (m_running)
        return;
    // Without a controller there is nothing to prepare or remove, so the request ends as a failure
    // and no file is touched.
    if (!m_controller) {
        fail(Error());
        return;
    }
    // Set before the asynchronous step, so that requests made during it are turned away. Each way
    // out must clear it again: fail does so for errors, the end of removeFiles for success.
    m_running = true;
    platform::onFinished(m_controller->prepareForReset(), this, [this](const Result<void> &prepared) {
        if (!prepared)
            return fail(prepared.error());
        removeFiles();
    });
}

// Runs only after a successful preparation. The items go one by one in the controller's order, and
// the first failure ends the run before the relaunch; items moved by then are not put back, and a
// later attempt skips them as missing.
void ResetToCloudState::removeFiles()
{
    for (const QUrl &url : m_controller->urlsToRemove()) {
        const QString path = url.toLocalFile();
        // A link counts as an item of its own, even when what it points to is gone.
        const QFileInfo item(path);
        // An item that is not there counts as done, so the controller may list files that were
        // never created. The path is empty for an address that is not a local file.
        if (path.isEmpty() || (!item.exists() && !item.isSymLink()))
            continue;
        if (const Result<void> moved = m_trasher(path); !moved) {
            qCWarning(lcKivApp).noquote() << "The reset stopped at" << path << ":" << moved.error().localizedDescription();
            return fail(moved.error());
        }
    }
    // Relaunching comes after the last move, so that the new instance does not start on the old
    // files. When it fails the data is already moved, hence a text that asks the user to start the
    // application.
    if (!m_relauncher()) {
        return fail(Error(QStringLiteral("KivApp.DataReset"), 1,
            moduleText("The application could not be started again. Please start it yourself.")));
    }
    m_running = false;
    Q_EMIT relaunching();
}

void ResetToCloudState::fail(const Error &error)
{
    // Cleared before the signal, so that a slot which asks for another reset is not turned away.
    m_running = false;
    Q_EMIT failed(errorText(error));
}

// The member widgets start as children of the page and move into their containers below; Qt's
// parent ownership deletes them. The structure is built once, and later changes of state go
// through updateStatus.
DataSettingsView::DataSettingsView(CloudKitStatusModel &model, QList<DataDirectory> directories,
    std::shared_ptr<DataResetController> resetController, QWidget *parent)
    : QWidget(parent)
    , m_model(&model)
    , m_reset(new ResetToCloudState(std::move(resetController), this))
    , m_resetButton(new QToolButton(this))
    , m_status(plainLabel(QString(), this))
    , m_activity(new QProgressBar(this))
    , m_lastStatus(new QWidget(this))
{
    setObjectName(QStringLiteral("dataSettings"));
    auto *collection = new ActionCollection(this, Qt::WidgetWithChildrenShortcut);
    m_resetAction = collection->addAction(
        QStringLiteral("resetToCloudState"), moduleText("Reset to iCloud State"), {}, this, [this] { askToReset(); });

    auto *layout = new QVBoxLayout(this);
    // Centred in the fixed height.
    layout->addStretch(1);

    auto *cloud = new QGroupBox(moduleText("iCloud Synchronization"), this);
    cloud->setObjectName(QStringLiteral("cloudSection"));
    auto *cloudLayout = new QFormLayout(cloud);
    // Availability is read only here, so the explanation neither appears nor disappears while the
    // page exists.
    if (!model.isAvailable()) {
        auto *unavailable = plainLabel(model.unavailableReason(), cloud);
        unavailable->setObjectName(QStringLiteral("unavailable"));
        unavailable->setWordWrap(true);
        unavailable->setForegroundRole(QPalette::PlaceholderText);
        cloudLayout->addRow(unavailable);
    }
    auto *current = new QWidget(cloud);
    auto *currentLayout = new QHBoxLayout(current);
    currentLayout->setContentsMargins({});
    m_status->setParent(current);
    m_status->setObjectName(QStringLiteral("currentStatus"));
    m_status->setForegroundRole(QPalette::PlaceholderText);
    m_activity->setParent(current);
    m_activity->setObjectName(QStringLiteral("activity"));
    // Indeterminate and small, as a spinner beside the text.
    m_activity->setRange(0, 0);
    m_activity->setTextVisible(false);
    m_activity->setMaximumWidth(48);
    m_activity->setAccessibleName(moduleText("Synchronizing"));
    currentLayout->addWidget(m_status);
    currentLayout->addWidget(m_activity);
    currentLayout->addStretch(1);
    cloudLayout->addRow(moduleText("Current status"), current);
    m_lastStatus->setParent(cloud);
    m_lastStatus->setObjectName(QStringLiteral("lastStatus"));
    // Left empty here: updateStatus fills this layout and needs it in place before its first call.
    new QVBoxLayout(m_lastStatus);
    m_lastStatus->layout()->setContentsMargins({});
    m_lastStatus->layout()->setSpacing(6);
    cloudLayout->addRow(moduleText("Last status"), m_lastStatus);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    m_resetButton->setParent(cloud);
    m_resetButton->setObjectName(QStringLiteral("resetToCloudState"));
    // The button triggers the action, so both ways of asking lead to the same confirmation.
    m_resetButton->setDefaultAction(m_resetAction);
    m_resetButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buttonRow->addWidget(m_resetButton);
    cloudLayout->addRow(buttonRow);
    layout->addWidget(cloud);

    auto *folders = new QGroupBox(moduleText("Directories"), this);
    folders->setObjectName(QStringLiteral("directoriesSection"));
    auto *foldersLayout = new QVBoxLayout(folders);
    // The list is the constructor's own copy, so its entries can be moved into the rows.
    for (DataDirectory &directory : directories) {
        auto *row = new DataDirectoryView(std::move(directory), folders);
        foldersLayout->addWidget(row);
        m_directoryRows.append(row);
    }
    layout->addWidget(folders);
    layout->addStretch(1);
    setFixedHeight(pageHeight(m_directoryRows.size()));

    connect(&model, &CloudKitStatusModel::changed, this, &DataSettingsView::updateStatus);
    connect(m_reset, &ResetToCloudState::failed, this, &DataSettingsView::showError);
    connect(m_reset, &ResetToCloudState::relaunching, this, [] { qCInfo(lcKivApp) << "Relaunching after the reset"; });
    // The model may have seen events before this page existed, so the first state is fetched, not
    // awaited.
    updateStatus();
}

SettingsPage DataSettingsView::settingsPage(CloudKitStatusModel &model, QList<DataDirectory> directories,
    std::shared_ptr<DataResetController> resetController)
{
    // The page is made when the factory is called, and the model may be gone by then: the pointer
    // then reads null and an empty widget stands in. Each page gets its own copy of the
    // directories, while the controller is shared.
    QPointer<CloudKitStatusModel> shown(&model);
    return SettingsPage(SettingsTabLabel::data(), SettingsPage::Kind::form,
        [shown, directories = std::move(directories), resetController = std::move(resetController)]() -> QWidget * {
            if (!shown)
                return new QWidget;
            return new DataSettingsView(*shown, directories, resetController);
        });
}

QMessageBox *DataSettingsView::confirmation() const
{
    return m_confirmation;
}

QMessageBox *DataSettingsView::errorAlert() const
{
    return m_errorAlert;
}

int DataSettingsView::pageHeight(qsizetype directoryCount)
{
    // A base for the fixed parts plus 37 for each folder row: two folders give 268 + 2 * 37 = 342.
    // As the page's height is fixed to this, a change to the layout in the constructor may need
    // new numbers.
    return 268 + 37 * int(directoryCount);
}

void DataSettingsView::updateStatus()
{
    if (!m_model)
        return;
    m_status->setText(CloudSynchronizationStatusFormatter::text(m_model->status()));
    m_status->setAccessibleName(moduleText("Current status") + QStringLiteral(": ") + m_status->text());
    m_activity->setVisible(m_model->isWorking());

    // Rebuilt whole: a status change is rare, and the row's parts depend on the status.
    QLayout *rows = m_lastStatus->layout();
    // takeAt gives up the layout's ownership, so item and widget are both deleted here. Deleting a
    // nested layout leaves its widgets alive, so the inner line is emptied first. widget() is null
    // for layouts and stretches, and deleting null does nothing.
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QLayout *inner = item->layout()) {
            while (QLayoutItem *innerItem = inner->takeAt(0)) {
                delete innerItem->widget();
                delete innerItem;
            }
        }
        delete item->widget();
        delete item;
    }
    const QStringList texts = lastStatusTexts();
    m_lastStatus->setAccessibleName(moduleText("Last status") + QStringLiteral(": ") + texts.join(QLatin1Char(' ')));
    const std::optional<CloudKitStatusModel::LastStatus> &last = m_model->lastStatus();
    // Without a last status the list holds a single text, so the indexes used further down would
    // be out of range.
    if (!last) {
        auto *unknown = plainLabel(texts.first(), m_lastStatus);
        unknown->setObjectName(QStringLiteral("unknown"));
        unknown->setForegroundRole(QPalette::PlaceholderText);
        rows->addWidget(unknown);
        return;
    }
    auto *status = plainLabel(texts.first(), m_lastStatus);
    status->setAlignment(Qt::AlignRight);
    rows->addWidget(status);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    line->addStretch(1);
    QFont caption = font();
    // A font sized in pixels reports -1 as its point size and keeps its size; 10 points become 8.
    if (caption.pointSizeF() > 0)
        caption.setPointSizeF(caption.pointSizeF() * 0.8);
    auto add = [&](QWidget *widget) {
        widget->setFont(caption);
        line->addWidget(widget);
    };
    add(plainLabel(texts.at(1), m_lastStatus));
    // Four texts mean that the date stands at index 2; the time is last either way.
    const bool today = texts.size() == 4;
    if (today) {
        add(symbol(QStringLiteral("x-office-calendar"), m_lastStatus));
        add(plainLabel(texts.at(2), m_lastStatus));
    }
    add(symbol(QStringLiteral("appointment-soon"), m_lastStatus));
    add(plainLabel(texts.last(), m_lastStatus));
    // addLayout belongs to the box layouts, not to QLayout; the cast relies on the constructor
    // having put a QVBoxLayout here.
    static_cast<QVBoxLayout *>(rows)->addLayout(line);
}

// The order is a contract with updateStatus, which picks by index: status, start or end, the date
// if there is one, then the time. The same texts, joined by spaces, form the accessible name.
QStringList DataSettingsView::lastStatusTexts() const
{
    if (!m_model || !m_model->lastStatus())
        return {moduleText("Unknown")};
    const CloudKitStatusModel::LastStatus &last = *m_model->lastStatus();
    QStringList texts {CloudSynchronizationStatusFormatter::text(last.status),
        last.kind == CloudKitStatusModel::LastStatus::Kind::end ? moduleText("End") : moduleText("Start")};
    // Converted before the comparison, since the day depends on the time zone: 23:30 UTC is
    // already the next day at UTC+2.
    const QDateTime local = last.date.toLocalTime();
    // The date only for today's status.
    if (local.date() == QDate::currentDate())
        texts.append(QLocale().toString(local.date(), QLocale::ShortFormat));
    texts.append(QLocale().toString(local.time(), QLocale::ShortFormat));
    return texts;
}

void DataSettingsView::askToReset()
{
    // One question at a time, and none while a reset is under way.
    if (m_confirmation || m_reset->isRunning())
        return;
    auto *box = new QMessageBox(window());
    box->setObjectName(QStringLiteral("resetConfirmation"));
    // open() returns at once, so the dialog outlives this method; it deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setText(moduleText("Are you sure you want to continue?"));
    box->setInformativeText(moduleText("Application will be restarted. After that you will see no data and you will need to "
                               "wait until its downloaded from iCloud."));
    QPushButton *resetButton = box->addButton(moduleText("Reset Data and Restart"), QMessageBox::AcceptRole);
    QPushButton *cancel = box->addButton(moduleText("Cancel"), QMessageBox::RejectRole);
    resetButton->setAccessibleName(resetButton->text());
    cancel->setAccessibleName(cancel->text());
    // Cancel answers both Enter and Escape, so that resetting takes a deliberate choice of the
    // other button.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // finished comes however the dialog is closed, so the clicked button decides. With the page as
    // context, nothing runs if the page is destroyed before the answer.
    connect(box, &QMessageBox::finished, this, [this, box, resetButton] {
        if (box->clickedButton() == resetButton)
            m_reset->reset();
    });
    m_confirmation = box;
    box->open();
}

void DataSettingsView::showError(const QString &message)
{
    // A newer error replaces the alert still open, so alerts do not pile up over the window.
    if (m_errorAlert)
        m_errorAlert->close();
    auto *box = new QMessageBox(window());
    box->setObjectName(QStringLiteral("resetError"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Critical);
    box->setTextFormat(Qt::PlainText);
    box->setText(moduleText("Error"));
    // The failure's own text, plain.
    box->setInformativeText(message);
    QPushButton *ok = box->addButton(moduleText("OK"), QMessageBox::AcceptRole);
    ok->setAccessibleName(ok->text());
    box->setEscapeButton(ok);
    m_errorAlert = box;
    box->open();
}

} // namespace KivApp
