#include "app/core/WorkspaceAlert.h"

#include "app/core/AlertPresenter.h"
#include "platform/Error.h"

#include <QCoreApplication>

namespace {

// The composed texts of the finish-first alert are their own keys, name included, as the
// original's are.
QString translatedComposed(const QString &text)
{
    const QByteArray key = text.toUtf8();
    return QCoreApplication::translate("WorkspaceAlert", key.constData());
}

} // namespace

void WorkspaceAlert::showError(const Error &error)
{
    AlertPresenter::shared().runModal(Alert {QCoreApplication::translate("WorkspaceAlert", "Error"),
        error.localizedDescription(), {}, Alert::Style::warning});
}

int WorkspaceAlert::finishRunningWorkspaceFirst(const QString &name)
{
    const QChar quote(QLatin1Char('"'));
    const QString message = QStringLiteral("To start the workspace, you need to finish ") + quote + name + quote
        + QStringLiteral(" workspace first. Would you like to finish it now?");
    const QString information = QStringLiteral("If you choose ") + quote + QStringLiteral("Finish Immediately") + quote
        + QStringLiteral(" option, ") + quote + name + quote
        + QStringLiteral(" workspace will be finished without performing resources that have been checked as "
                         "launched on finish.");
    Alert alert {translatedComposed(message), translatedComposed(information),
        {QCoreApplication::translate("WorkspaceAlert", "Finish"),
            QCoreApplication::translate("WorkspaceAlert", "Cancel"),
            QCoreApplication::translate("WorkspaceAlert", "Finish immediately")},
        Alert::Style::warning};
    alert.cancelButton = 1;
    return AlertPresenter::shared().runModal(alert);
}
