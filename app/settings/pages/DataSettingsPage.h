#pragma once

#include "app/settings/rows/SettingsRows.h"

#include <functional>

class DataImportSectionModel;
class QLabel;
class QPushButton;

// The Data tab: the import of the data version 1 left behind (whether some was found, and
// the button that opens the importer), and the data and plug-ins folders with their paths.
class DataSettingsPage : public SettingsFormPage
{
    Q_OBJECT

public:
    // openImporter opens the importer over the window given (the one that shows the page).
    explicit DataSettingsPage(std::function<void(QWidget *)> openImporter, QWidget *parent = nullptr);

    DataImportSectionModel &importModel() const { return *m_importModel; }
    QLabel *importStatusLabel() const { return m_status; }
    QPushButton *importButton() const { return m_import; }
    // Room between the import button's label and each of its sides.
    static constexpr int importButtonPadding = 16;

protected:
    // The detection runs each time the page is shown.
    void showEvent(QShowEvent *event) override;

private:
    void updateStatus();

    DataImportSectionModel *m_importModel;
    QLabel *m_status;
    QPushButton *m_import;
};
