#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>

// What quillary-share makes of what another program shares: each argument (a URL, or a path
// of a file or folder) checked and turned into a target, and the one quillary:// URL that
// asks the running Quillary to offer them: "add-resource/" with the first target, or
// "add-resources/" with a list when there are several.
//
// The target travels percent-encoded as one component of that URL, so that Quillary, which
// removes the encoding once, gets exactly the text that was shared (its own escapes kept).
namespace share {

struct Target
{
    QUrl url;
    // The name the new resource is offered with, and the add-resources payload's kind word.
    QString name;
    QString payloadType;
};

// Longer arguments are refused: no resource needs them, and the bus message would carry them.
constexpr qsizetype maxArgumentLength = 32 * 1024;
constexpr qsizetype maxTargets = 100;

// The target of one argument, or why it cannot be one (a sentence that names no part of the
// argument: what was shared may be private). A file URL or path must name an existing regular
// file or folder on this computer; nothing is opened to find out. Other addresses take the
// payload word of the kind Quillary makes of them (SharedAddressRules); one whose scheme
// would run what it carries (javascript:...) is refused.
std::expected<Target, QString> target(const QString &argument);

// The targets of all arguments, or the first argument's failure, numbered from 1; refused too
// when their request would be longer than Quillary takes (SharedAddressRules), since what is
// sent is checked by the program's own rules.
std::expected<QList<Target>, QString> targets(const QStringList &arguments);

// "quillary://add-resource/<target>" for one target, "quillary://add-resources/<list>" for
// several.
QString requestURL(const QList<Target> &targets);

} // namespace share
