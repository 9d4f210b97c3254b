/*
 * Builds the texts and buttons of the workspace alerts. Two of the methods only return an Alert
 * for the caller to show, while showError() hands its alert straight to the shared presenter.
 * Whoever asks the finish-first question reads the answer by button position, so the order of the
 * buttons is part of the contract.
 */
#include "app/core/WorkspaceAlert.h"

#include "app/core/AlertPresenter.h"
#include "app/model/JsonDictionary.h"
#include "app/model/JsonStore.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"
#include "platform/Error.h"

#include <QDir>

#include <QCoreApplication>

namespace {

// The composed texts of the finish-first alert are their own keys, name included, as the
// original's are.
QString translatedComposed(const QString &text)
{
    // translate() gives the source text back when it has no entry for the key, so a text with an
    // arbitrary workspace name in it still comes out readable, in English.
    const QByteArray key = text.toUtf8();
    return QCoreApplication::translate("WorkspaceAlert", key.constData());
}

} // namespace

Alert WorkspaceAlert::unreadableWorkspacesFile(const WorkspaceStore &store)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("WorkspaceAlert", text); };
    const JsonStore<Workspace> *file = store.jsonStore();
    QString problem;
    // An error in a single item goes before the error of reading the file, as it says more exactly
    // what is wrong.
    if (file && file->itemError()) {
        // The readers name the value they missed; say that in words, not as the error value.
        if (const std::optional<QString> key = dictionaryErrorKey(*file->itemError()))
            problem = tr("a workspace or one of its resources has no valid value for \u201c%1\u201d").arg(*key);
        else
            problem = file->itemError()->localizedDescription();
    } else if (file) {
        problem = file->readError();
    }
    const QString path = QDir::toNativeSeparators(store.path());
    // Both values go into one arg() call: chained calls would take a "%2" inside the path for the
    // second placeholder.
    QString information = tr("Quillary could not read \u201c%1\u201d: %2.").arg(path, problem);
    information += QLatin1Char(' ')
        + tr("Nothing was changed: the file stays as it is until you change a workspace.");
    // An empty path means that no copy was made, which selects the first of the two sentences
    // below.
    const QString copy = store.unreadableFileCopyPath();
    information += QLatin1Char(' ')
        + (copy.isEmpty()
                  ? tr("No copy of it could be made; it will be moved aside, not written over, when the workspaces "
                       "are saved.")
                  : tr("A copy of it is kept at \u201c%1\u201d.").arg(QDir::toNativeSeparators(copy)));
    return Alert {tr("Your workspaces could not be read whole."), information, {}, Alert::Style::critical};
}

void WorkspaceAlert::showError(const Error &error)
{
    AlertPresenter::shared().show(Alert {QCoreApplication::translate("WorkspaceAlert", "Error"),
        error.localizedDescription(), {}, Alert::Style::warning});
}

Alert WorkspaceAlert::finishRunningWorkspaceFirstAlert(const QString &name)
{
    const QChar quote(QLatin1Char('"'));
    // The name is joined in, not filled in with arg(), so a "%1" in it stays plain text.
    const QString message = QStringLiteral("To start the workspace, you need to finish ") + quote + name + quote
        + QStringLiteral(" workspace first. Would you like to finish it now?");
    const QString information = QStringLiteral("If you choose ") + quote + QStringLiteral("Finish Immediately") + quote
        + QStringLiteral(" option, ") + quote + name + quote
        + QStringLiteral(" workspace will be finished without performing resources that have been checked as "
                         "launched on finish.");
    // WorkspaceController::askToFinishRunningFirst() matches the first and third button by
    // position; moving a button here changes what its answer does.
    Alert alert {translatedComposed(message), translatedComposed(information),
        {QCoreApplication::translate("WorkspaceAlert", "Finish"),
            QCoreApplication::translate("WorkspaceAlert", "Cancel"),
            QCoreApplication::translate("WorkspaceAlert", "Finish immediately")},
        Alert::Style::warning};
    // The index counts from 0, so 1 is "Cancel", the second button.
    alert.cancelButton = 1;
    return alert;
}
