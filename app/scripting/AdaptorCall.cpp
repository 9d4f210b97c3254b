/*
 * Turns a D-Bus message into a direct call of an adaptor's slot. The member name picks the
 * candidates from a table kept per adaptor class, and the first whose input signature equals the
 * message's is called. Its arguments are read into typed storage, whose addresses form the pointer
 * array that Qt's metacall expects, and the results are copied from there into the answer. A
 * separate helper cuts the interface element out of introspection XML.
 */
#include "app/scripting/AdaptorCall.h"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QHash>
#include <QMetaMethod>
#include <QRegularExpression>

#include <memory>
#include <vector>

namespace {

// One parameter of a method: its type, and whether it is an out-parameter (a reference).
struct Parameter
{
    QMetaType type;
    bool out = false;
};

std::vector<Parameter> parametersOf(const QMetaMethod &method)
{
    std::vector<Parameter> parameters;
    for (int i = 0; i < method.parameterCount(); ++i) {
        QByteArray name = QByteArray(method.parameterTypeName(i));
        // Only a non-const reference keeps its '&' in the meta-object, since moc normalizes "const
        // T&" to "T"; the ampersand therefore marks an output.
        const bool out = name.endsWith('&');
        if (out)
            name.chop(1);
        // The name without '&' is looked up so that storage of the plain value type can be made:
        // "QString&" becomes "QString".
        parameters.push_back({out ? QMetaType::fromName(name) : method.parameterMetaType(i), out});
    }
    return parameters;
}

// Joins the D-Bus codes of the inputs only, as a caller sends no outputs: (QString, int, bool&)
// gives "si".
QString inSignature(const std::vector<Parameter> &parameters)
{
    QString signature;
    for (const Parameter &parameter : parameters) {
        if (!parameter.out)
            signature += QLatin1String(QDBusMetaType::typeToSignature(parameter.type));
    }
    return signature;
}

// One method of an adaptor, read once from its meta-object.
struct Method
{
    int index = 0;
    std::vector<Parameter> parameters;
    QString signature;
};

// The methods of the adaptor's class by name, read when it is first called: every call asks.
// Main thread only, as the objects that call adaptors are.
const std::vector<Method> &methodsNamed(const QMetaObject *meta, const QByteArray &name)
{
    static QHash<const QMetaObject *, QHash<QByteArray, std::vector<Method>>> tables;
    auto table = tables.find(meta);
    if (table == tables.end()) {
        QHash<QByteArray, std::vector<Method>> methods;
        // Starting after the base class's methods keeps inherited slots such as deleteLater() from
        // being callable by a message.
        for (int index = QDBusAbstractAdaptor::staticMetaObject.methodCount(); index < meta->methodCount(); ++index) {
            const QMetaMethod method = meta->method(index);
            if (method.methodType() != QMetaMethod::Slot)
                continue;
            std::vector<Parameter> parameters = parametersOf(method);
            QString signature = inSignature(parameters);
            // Overloads share one list in declaration order. The index is the absolute one, as the
            // metacall needs it.
            methods[method.name()].push_back({index, std::move(parameters), std::move(signature)});
        }
        table = tables.insert(meta, std::move(methods));
    }
    static const std::vector<Method> none;
    const auto found = table->constFind(name);
    return found == table->constEnd() ? none : *found;
}

// A value of the given type, made and dropped with its storage.
struct Value
{
    QMetaType type;
    void *data = nullptr;
    // A void or invalid type gets no storage; a null result pointer then tells the slot's caller
    // code that there is no return value to store.
    explicit Value(QMetaType valueType)
        : type(valueType)
        , data(valueType.isValid() && valueType != QMetaType::fromType<void>() ? valueType.create() : nullptr)
    { }
    // The storage has one owner, as a copy would destroy it twice.
    Value(const Value &) = delete;
    Value &operator=(const Value &) = delete;
    ~Value()
    {
        if (data)
            type.destroy(data);
    }
};

// Reads one argument of the message into the storage of its parameter; false when it cannot be.
bool readArgument(const QVariant &argument, Value &value)
{
    if (argument.metaType() == value.type) {
        // The storage already holds a default-constructed value, which must be ended before the
        // argument is copy-constructed in its place.
        value.type.destruct(value.data);
        value.type.construct(value.data, argument.constData());
        return true;
    }
    // QtDBus delivers structures and other complex types still marshalled, so they are unpacked by
    // the operators registered for the type.
    if (argument.metaType() == QMetaType::fromType<QDBusArgument>())
        return QDBusMetaType::demarshall(argument.value<QDBusArgument>(), value.type, value.data);
    return false;
}

} // namespace

AdaptorCall AdaptorCall::invoke(QDBusAbstractAdaptor &adaptor, const QDBusMessage &message)
{
    AdaptorCall call;
    for (const Method &method : methodsNamed(adaptor.metaObject(), message.member().toLatin1())) {
        if (method.signature != message.signature()) {
            // Provisional: a later overload that matches overwrites it, and if none does, the
            // signature reported is that of the last one tried.
            call.status = Status::wrongArguments;
            call.signature = method.signature;
            continue;
        }
        const QVariantList arguments = message.arguments();
        Value result(adaptor.metaObject()->method(method.index).returnMetaType());
        std::vector<std::unique_ptr<Value>> values;
        // The first entry is the place for the return value; the parameters follow in declaration
        // order.
        std::vector<void *> argv {result.data};
        // Counts the message's arguments, which skip outputs: for (QString, int&, bool) and a
        // message "sb", the bool is parameter 2 but argument 1.
        qsizetype next = 0;
        for (const Parameter &parameter : method.parameters) {
            auto &value = values.emplace_back(std::make_unique<Value>(parameter.type));
            // Equal signatures do not guarantee a readable value, so a failure here ends the call
            // before the slot has run.
            if (!parameter.out && (next >= arguments.size() || !readArgument(arguments.at(next++), *value))) {
                call.status = Status::wrongArguments;
                call.signature = method.signature;
                return call;
            }
            argv.push_back(value->data);
        }
        QMetaObject::metacall(&adaptor, QMetaObject::InvokeMetaMethod, method.index, argv.data());
        call.status = Status::called;
        // The return value comes before the out-parameters in the answer. Each QVariant copies its
        // value, so the answer outlives the storage.
        if (result.data)
            call.values.append(QVariant(result.type, result.data));
        for (std::size_t i = 0; i < method.parameters.size(); ++i) {
            if (method.parameters[i].out)
                call.values.append(QVariant(values[i]->type, values[i]->data));
        }
        return call;
    }
    // Still unknownMethod when the name had no candidates, wrongArguments when none of them
    // fitted.
    return call;
}

QString introspectedInterface(const char *xml)
{
    const QString text = QString::fromUtf8(xml);
    // The two leading spaces are part of the match, so the result keeps the indentation of its
    // first line.
    const qsizetype begin = text.indexOf(QLatin1String("  <interface "));
    const QLatin1String endTag("</interface>\n");
    const qsizetype end = text.indexOf(endTag, begin);
    if (begin < 0 || end < 0)
        return {};
    static const QRegularExpression generatorNotes(QStringLiteral(R"(<annotation name="org\.qtproject\.[^"]*" value="[^"]*"/>)"));
    // The length includes the end tag and its newline. Removing an annotation leaves the
    // whitespace around it.
    return text.mid(begin, end + endTag.size() - begin).remove(generatorNotes);
}
