#pragma once

#include <QDBusMessage>
#include <QString>
#include <QVariantList>

class QDBusAbstractAdaptor;

// Calls the method of a generated adaptor (qdbusxml2cpp, from the interface's XML) that a
// message names, as QtDBus would: the in-arguments are read into the method's parameter types,
// and its return value and out-parameters become the answer's values. The scripting objects
// are served by a QDBusVirtualObject, so that every call waits its turn in the request queue
// first; this puts the generated method table, held to the XML by the compiler, behind it.
struct AdaptorCall
{
    enum class Status {
        // The method ran; values holds its answer, unless it answered itself or said it would
        // answer later.
        called,
        // The interface has no method of that name.
        unknownMethod,
        // The method takes other arguments: signature holds those it takes.
        wrongArguments,
    };
    Status status = Status::unknownMethod;
    QString signature;
    QVariantList values;

    static AdaptorCall invoke(QDBusAbstractAdaptor &adaptor, const QDBusMessage &message);
};

// The interface element of an interface's XML as it is introspected: the text of the file
// from its <interface> to its </interface>, without the annotations meant for the generator
// (org.qtproject.*).
QString introspectedInterface(const char *xml);
