#pragma once

#include "app/settings/import/Quillary15JsonDetector.h"

#include <QObject>

// What the Data settings' import section shows: the version-1 files found by the last
// detection. Main thread.
class DataImportSectionModel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QList<JsonDetectionInfo> &detectedJsonFiles() const { return m_detectedJsonFiles; }
    // Looks for the files again and replaces the list.
    void detectJsonFiles();

Q_SIGNALS:
    void detectedJsonFilesChanged();

private:
    QList<JsonDetectionInfo> m_detectedJsonFiles;
};
