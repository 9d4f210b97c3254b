#pragma once

class QSaveFile;

namespace platform {

// Puts a QSaveFile's new content in the place of the old file, whole or not at all; answers
// whether it did (the file's errorString() says why not, and the new content is discarded
// when the file goes).
//
// QSaveFile::commit() (Qt 6.4) overlooks a failure of the last write out of its buffer, which
// is where a full disk or a file size limit shows, and then puts the truncated new file in the
// place of the old one: the data the atomic save was to keep safe is lost. Flushing first
// shows that failure.
bool commitWhole(QSaveFile &file);

} // namespace platform
