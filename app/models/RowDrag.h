#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QMimeData;

// The drag forms of the program's own rows (workspaces of a workspace list, elements of a
// resource list), as MIME formats of their own ("application/x-com.kivora.quillary.workspace";
// element rows under "...action" when the first dragged row is a resource, "...separator"
// when it is a separator). They name the dragged objects by identifier
// and hold the id of the process that wrote them: identifiers mean something only to the
// running program, so a drag from another process is not read as rows. Reading is strict (a
// wrong type is no rows), the payload is UTF-8 JSON.
//
// Beside them a row drag carries its first row's start link ("quillary://start/<id>") as a
// URL and as text, for other programs.
namespace RowDrag {

QString workspaceRowsType();
// The element rows whose first row is a resource, and those whose first row is a separator.
QString elementRowsType();
QString separatorRowsType();

struct ElementRows
{
    QString workspaceId; // the workspace whose list the rows came from
    QStringList elementIds; // in list order
    bool firstIsSeparator = false; // chooses the format written; read back from it
};

void setWorkspaceRows(QMimeData &data, const QStringList &workspaceIds);
// None when the data holds no workspace rows of this process.
std::optional<QStringList> workspaceRows(const QMimeData &data);

void setElementRows(QMimeData &data, const ElementRows &rows);
std::optional<ElementRows> elementRows(const QMimeData &data);

// The start link of the workspace or resource with the identifier, as URL and text.
void setStartLink(QMimeData &data, const QString &identifier);

} // namespace RowDrag
