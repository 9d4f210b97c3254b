/*
 * Builds the page with the import status, the import button and the two folder rows. Each time the
 * page is shown it asks the model to detect files; when the model signals a change, updateStatus()
 * rewrites the status text. The button only calls the function handed to the constructor, so the
 * page does not depend on the importer window itself.
 */
#include "app/settings/pages/DataSettingsPage.h"

#include "app/model/AppPaths.h"
#include "app/settings/import/DataImportSectionModel.h"
#include "modules/KivApp/DataDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

// The label and the button are created without a parent; adding them to the row's layout makes the
// row their parent and so their owner.
DataSettingsPage::DataSettingsPage(std::function<void(QWidget *)> openImporter, QWidget *parent)
    : SettingsFormPage(parent)
    , m_importModel(new DataImportSectionModel(this))
    , m_status(new QLabel)
    , m_import(new QPushButton(tr("Import from Quillary 1.5")))
{
    setObjectName(QStringLiteral("DataSettingsTabView"));
    const auto header = [](const char *text) {
        return QCoreApplication::translate("DataSettings", text, "Data settings section title.");
    };
    SettingsSection *import = addSection(header("Import"));
    import->setObjectName(QStringLiteral("DataImportSectionView"));
    // The layout is installed on the row at construction, which is what lets addWidget() reparent
    // the widgets at once.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_status->setObjectName(QStringLiteral("DataImportStatusView"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    // Room for the text wrapped on two lines: a row does not grow with a wrapped label.
    m_status->setMinimumHeight(m_status->fontMetrics().lineSpacing() * 2 + 4);
    m_status->setForegroundRole(QPalette::PlaceholderText);
    m_import->setObjectName(QStringLiteral("DataImportButtonView"));
    m_import->setAccessibleName(m_import->text());
    // The style's own margins hug a long label; the row's buttons keep room on both sides.
    m_import->setMinimumWidth(m_import->fontMetrics().horizontalAdvance(m_import->text()) + 2 * importButtonPadding);
    layout->addWidget(m_status, 1);
    layout->addWidget(m_import);
    import->addRow(row);
    // Always enabled: with nothing found the importer itself says so.
    connect(m_import, &QPushButton::clicked, this, [this, openImporter = std::move(openImporter)] {
        // Calling an empty std::function throws, so a page built without an opener has a button
        // that does nothing. window() is asked at the click, because the page may not yet sit in
        // its final window while it is being constructed.
        if (openImporter)
            openImporter(window());
    });
    connect(m_importModel, &DataImportSectionModel::detectedJsonFilesChanged, this, &DataSettingsPage::updateStatus);

    SettingsSection *folders = addSection(header("Folders"));
    folders->setObjectName(QStringLiteral("DataFoldersSectionView"));
    // cleanPath() removes doubled separators and "." or ".." parts, so that the row gets the
    // folder in its plain form.
    const QString dataFolder = QDir::cleanPath(appPath(AppPath::dataFolder));
    auto *dataRow = new KivApp::DataDirectoryView({QStringLiteral("Data Folder"), dataFolder});
    dataRow->setObjectName(QStringLiteral("DataOpenDataFolderButtonView"));
    folders->addRow(dataRow);
    auto *pluginsRow = new KivApp::DataDirectoryView({QStringLiteral("Plugins Folder"), appPath(AppPath::pluginsFolder)});
    pluginsRow->setObjectName(QStringLiteral("DataOpenPluginsFolderButtonView"));
    folders->addRow(pluginsRow);
    // One width for both titles, so that the two paths start at the same place.
    const int titleWidth
        = std::max(dataRow->titleLabel()->sizeHint().width(), pluginsRow->titleLabel()->sizeHint().width());
    // The wider of the two size hints becomes the minimum of both labels: hints of 80 and 95
    // pixels give 95 for each.
    dataRow->titleLabel()->setMinimumWidth(titleWidth);
    pluginsRow->titleLabel()->setMinimumWidth(titleWidth);
    folders->addFooter(
        tr("To restore data safely, keep Quillary closed while replacing files in the data folder.",
            "Data folder info text in settings."));
    finish();
    // Gives the label its first text from the model's present list; otherwise it would stay empty
    // until the model first signals a change.
    updateStatus();
}

void DataSettingsPage::showEvent(QShowEvent *event)
{
    SettingsFormPage::showEvent(event);
    // Detecting on show, not just once, lets a file that was added or removed while the page was
    // hidden be noticed. The label is not touched here: it follows through
    // detectedJsonFilesChanged.
    m_importModel->detectJsonFiles();
}

void DataSettingsPage::updateStatus()
{
    m_status->setText(m_importModel->detectedJsonFiles().isEmpty()
            ? tr("No Quillary 1.5 data was found on this computer.", "Fallback text in data settings.")
            : tr("Quillary 1.5 data was found on this computer and is ready to import.",
                  "Import availability text in data settings."));
    // The accessible name is a separate copy of the text, so it has to be renewed whenever the
    // text changes.
    m_status->setAccessibleName(m_status->text());
}
