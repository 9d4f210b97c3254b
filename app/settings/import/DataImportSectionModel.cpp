/*
 * Stores a fresh detection and signals it, even when nothing changed.
 */
#include "app/settings/import/DataImportSectionModel.h"

void DataImportSectionModel::detectJsonFiles()
{
    m_detectedJsonFiles = Quillary15JsonDetector().detect();
    Q_EMIT detectedJsonFilesChanged();
}
