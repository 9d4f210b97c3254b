#include "framework/text/PasteboardDataReceiver.h"

PasteboardDataReceiver::~PasteboardDataReceiver() = default;

PasteboardDataReceiverController::PasteboardDataReceiverController(QObject *parent)
    : QObject(parent)
{ }

void PasteboardDataReceiverController::add(std::shared_ptr<PasteboardDataReceiver> receiver)
{
    if (receiver)
        m_receivers.append(std::move(receiver));
}

QStringList PasteboardDataReceiverController::pasteboardTypes() const
{
    QStringList types;
    for (const std::shared_ptr<PasteboardDataReceiver> &receiver : m_receivers) {
        for (const QString &type : receiver->pasteboardTypes()) {
            if (!types.contains(type))
                types.append(type);
        }
    }
    return types;
}

bool PasteboardDataReceiverController::receive(const QMimeData &data, KivTextView &view) const
{
    for (const std::shared_ptr<PasteboardDataReceiver> &receiver : m_receivers) {
        if (receiver->receive(data, view))
            return true;
    }
    return false;
}
